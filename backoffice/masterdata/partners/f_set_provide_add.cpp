/*
 * Builds the supplier form, fills it from a list row for a change, and packs its boxes into one
 * row for the server. The base dialog reaches the supplier's checks, defaults, packet and server
 * calls through the overrides. LbID holds the type code that is sent, while AdvEditBtn1 only shows
 * its caption, so the two have to be set together.
 */
#include "backoffice/masterdata/partners/f_set_provide_add.h"

#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "common/ui/numeric_key_filter.h"
#include "backoffice/masterdata/forms/record_form_layout.h"
#include "common/calendar/pinyin_index.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TF_Set_ProvideAdd* F_Set_ProvideAdd = nullptr;

TF_Set_ProvideAdd::TF_Set_ProvideAdd(QWidget* parent)
    : TRecordEditDialog(QStringLiteral("F_Set_ProvideAdd"), QStringLiteral("添加供货商"), parent)
{
    F_Set_ProvideAdd = this;
    TRecordFormLayout form(this);
    AdvEdit1 = form.Edit("AdvEdit1", QStringLiteral("供货商编号："));
    AdvEdit2 = form.Edit("AdvEdit2", QStringLiteral("供货商名称："));
    AdvEditBtn1 = form.EditBtn("AdvEditBtn1", QStringLiteral("供货商类型："));
    AdvEdit3 = form.Edit("AdvEdit3", QStringLiteral("联系人："));
    AdvEdit4 = form.Edit("AdvEdit4", QStringLiteral("联系电话："));
    AdvEdit6 = form.Edit("AdvEdit6", QStringLiteral("期初欠款："));
    // Zero is also what NormaliseFields puts back into an emptied box and what the next record
    // starts with.
    AdvEdit6->setText(QStringLiteral("0"));
    new TNumericKeyFilter(AdvEdit6, 2, QStringLiteral("0.00"));
    AdvEdit5 = form.Edit("AdvEdit5", QStringLiteral("联系地址："), true);
    AdvEdit7 = form.Edit("AdvEdit7", QStringLiteral("备    注："), true);
    CheckBox1 = form.Check("CheckBox1", QStringLiteral("禁用该供货商"));
    CheckBox2 = form.Check("CheckBox2", QStringLiteral("默认供货商"));
    form.Finish({CheckBox3}, {Button1, Button2});
    // The limits equal the widths of Provide_id and Provide_Name in RecordPacket, so typed text
    // fits its column; a wider column needs both places changed.
    AdvEdit1->setMaxLength(50);
    AdvEdit2->setMaxLength(200);

    // The panel is given the caption box and LbID together, the two halves of the chosen type.
    Panel_Tree = new TClassChooserPanel(this, AdvEditBtn1, LbID);
    RzTreeView1 = Panel_Tree->RzTreeView1;
    connect(AdvEditBtn1, &TAdvEditBtn::ClickBtn, Panel_Tree, &TClassChooserPanel::Open);
    // The supplier-type tree takes its node by "确定" or a double click only.
    Keys().onEnter(AdvEdit7, Button1);
    FinishCreation();
}

TF_Set_ProvideAdd::~TF_Set_ProvideAdd()
{
    // Clears the pointer only while it refers to this dialog, so a later one stays reachable.
    if (F_Set_ProvideAdd == this) F_Set_ProvideAdd = nullptr;
}

void TF_Set_ProvideAdd::ShowSupplier(const TClientDataSet& row)
{
    auto text = [&](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    AdvEdit1->setText(text("Provide_id"));
    AdvEdit2->setText(text("Provide_Name"));
    Ghs_name = text("Provide_Name");
    AdvEdit3->setText(text("Provide_Linkman"));
    AdvEdit4->setText(text("Provide_Tel"));
    AdvEdit5->setText(text("Provide_Address"));
    AdvEdit7->setText(text("Provide_BZ"));
    AdvEditBtn1->setText(text("NoteName"));
    // RecordPacket sends this code and not the caption, so a change that leaves the type alone
    // still needs it loaded.
    LbID = text("p_Type");
    CheckBox1->setChecked(row.FieldByName(QStringLiteral("Provide_Stop")).AsBoolean());
    CheckBox2->setChecked(row.FieldByName(QStringLiteral("mr")).AsBoolean());
    const engine::Money opening = row.FieldByName(QStringLiteral("Provide_Qcje")).AsMoney();
    AdvEdit6->setText(QString::fromStdString(opening.toString(2)));
    // Equality with the balance decides: an opening debt of 500.00 with a balance of 500.00 can be
    // edited, with a balance of 320.00 it cannot.
    AdvEdit6->setEnabled(row.FieldByName(QStringLiteral("Provide_Money")).AsMoney() == opening);
    SetEditMode(QStringLiteral("修改供货商"));
}

bool TF_Set_ProvideAdd::CheckFields()
{
    // Evaluation ends at the first failing box, in the order id, name, type. The other boxes may
    // stay empty.
    return Require(AdvEdit1, QStringLiteral("供货商编号不能为空，请重新输入！"))
        && Require(AdvEdit2, QStringLiteral("供货商名称不能为空，请重新输入！"))
        && Require(AdvEditBtn1, QStringLiteral("供货商类型不能为空，请重新输入！"));
}

void TF_Set_ProvideAdd::NormaliseFields()
{
    // The same text fills two Money columns in RecordPacket, so an empty box is turned into a
    // plain zero.
    if (AdvEdit6->text().trimmed().isEmpty()) AdvEdit6->setText(QStringLiteral("0"));
}

// Creates a one-row data set in a fixed order: define the columns, create, append, fill, post, and
// only then take the data. Everything comes from the boxes, LbID and the global U_Name.
engine::Packet TF_Set_ProvideAdd::RecordPacket()
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("Provide_id"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Provide_Name"), FieldType::String, 200);
    // This column is narrower than the name's 200 characters, which is why the initials are cut to
    // 50 further down.
    cds.AddFieldDef(QStringLiteral("Provide_NameShort"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Provide_Linkman"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Provide_Tel"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Provide_Address"), FieldType::String, 200);
    // The balance column carries the opening debt, not the current balance. If an opening debt of
    // 100.00 is changed to 150.00, both money columns are sent as 150.00.
    cds.AddFieldDef(QStringLiteral("Provide_Money"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Provide_BZ"), FieldType::String, 250);
    cds.AddFieldDef(QStringLiteral("Provide_Stop"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("Provide_Qcje"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("mr"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("P_Type"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("u_name"), FieldType::String, 20);
    cds.CreateDataSet();
    cds.Append();
    auto set = [&](const char* field, const QString& value) { cds.FieldByName(QString::fromLatin1(field)).SetAsString(value); };
    // Trimmed once, so that the stored name and its initials come from the same text.
    const QString name = AdvEdit2->text().trimmed();
    set("Provide_id", AdvEdit1->text().trimmed());
    set("Provide_Name", name);
    // The list and the picker search the short name: the pinyin initials of the name (at most 50).
    set("Provide_NameShort", PYIndexUnit::GetStrPYIndex(name).left(50));
    set("Provide_Linkman", AdvEdit3->text().trimmed());
    set("Provide_Tel", AdvEdit4->text().trimmed());
    set("Provide_Address", AdvEdit5->text().trimmed());
    set("Provide_Money", AdvEdit6->text());
    set("Provide_BZ", AdvEdit7->text());
    cds.FieldByName(QStringLiteral("Provide_Stop")).SetAsBoolean(CheckBox1->isChecked());
    set("Provide_Qcje", AdvEdit6->text());
    cds.FieldByName(QStringLiteral("mr")).SetAsBoolean(CheckBox2->isChecked());
    set("P_Type", LbID);
    set("u_name", U_Name);
    // Until this call the row is still being inserted; posting makes it part of the data returned
    // below.
    cds.Post();
    return cds.data();
}

int TF_Set_ProvideAdd::ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id)
{
    // Returns the server's result code as it is; the proposed id is delivered through the
    // reference parameter.
    return server.Get_AutoGhsid(Client_Database, message, id);
}

int TF_Set_ProvideAdd::StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode)
{
    // The mode is passed through without being looked at, so its meaning is settled between the
    // base dialog and the server.
    return server.Update_Ghsxx(Client_Database, message, packet, mode);
}

// The supplier type keeps both its caption and its code, so the next supplier starts with the same
// type. The id box is not cleared here.
void TF_Set_ProvideAdd::ClearForNextRecord()
{
    for (QLineEdit* box : {AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5, AdvEdit7}) box->clear();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    AdvEdit6->setText(QStringLiteral("0"));
}
