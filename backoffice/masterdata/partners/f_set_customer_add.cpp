/*
 * Builds the customer form, fills it from a list row for a change, and turns its boxes into a
 * one-row packet for the server. The overrides supply the base dialog with the customer's own
 * checks, number clean-up, packet and server calls. The type is held twice, as the caption in
 * AdvEditBtn1 and as the code in LbID, and the two must change together because only the code is
 * sent.
 */
#include "backoffice/masterdata/partners/f_set_customer_add.h"

#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "common/ui/numeric_key_filter.h"
#include "backoffice/masterdata/forms/record_form_layout.h"
#include "common/calendar/pinyin_index.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TF_Set_CustomerAdd* F_Set_CustomerAdd = nullptr;

QStringList PriceKindNames()
{
    // The position in this list is the number stored in mrsj, and the customer query translates
    // the same numbers 0 to 4 into the same texts. Reordering the list would change the meaning of
    // stored customers.
    return {QStringLiteral("零售价"), QStringLiteral("批发价格1"), QStringLiteral("批发价格2"), QStringLiteral("批发价格3"),
            QStringLiteral("最近售价")};
}

TF_Set_CustomerAdd::TF_Set_CustomerAdd(QWidget* parent)
    : TRecordEditDialog(QStringLiteral("F_Set_CustomerAdd"), QStringLiteral("添加客户"), parent)
{
    F_Set_CustomerAdd = this;
    TRecordFormLayout form(this);
    AdvEdit1 = form.Edit("AdvEdit1", QStringLiteral("客户编号："));
    AdvEdit2 = form.Edit("AdvEdit2", QStringLiteral("客户名称："));
    AdvEditBtn1 = form.EditBtn("AdvEditBtn1", QStringLiteral("客户类型："));
    AdvEdit3 = form.Edit("AdvEdit3", QStringLiteral("联系人："));
    AdvEdit4 = form.Edit("AdvEdit4", QStringLiteral("联系电话："));
    AdvEdit8 = form.Edit("AdvEdit8", QStringLiteral("销售折扣："));
    AdvEdit8->setText(QStringLiteral("1.000"));
    new TNumericKeyFilter(AdvEdit8, 3);
    AdvComboBox1 = form.Combo("AdvComboBox1", QStringLiteral("业务员："));
    SpeedButton1 = form.ButtonBeside(AdvComboBox1, "SpeedButton1", QStringLiteral("编辑"), QStringLiteral("编辑单位"));
    AdvComboBox2 = form.Combo("AdvComboBox2", QStringLiteral("默认售价："));
    AdvComboBox2->addItems(PriceKindNames());
    AdvComboBox2->setCurrentIndex(0);
    AdvEdit6 = form.Edit("AdvEdit6", QStringLiteral("期初建账："));
    AdvEdit6->setText(QStringLiteral("0"));
    new TNumericKeyFilter(AdvEdit6, 2, QStringLiteral("0.00"));
    AdvEdit5 = form.Edit("AdvEdit5", QStringLiteral("联系地址："), true);
    AdvEdit7 = form.Edit("AdvEdit7", QStringLiteral("备    注："), true);
    CheckBox1 = form.Check("CheckBox1", QStringLiteral("禁用该客户"));
    CheckBox2 = form.Check("CheckBox2", QStringLiteral("默认客户"));
    form.Finish({CheckBox3}, {Button1, Button2});

    Panel_Tree = new TClassChooserPanel(this, AdvEditBtn1, LbID);
    RzTreeView1 = Panel_Tree->RzTreeView1;
    connect(AdvEditBtn1, &TAdvEditBtn::ClickBtn, Panel_Tree, &TClassChooserPanel::Open);
    Panel_Tree->BindKeys(Keys());
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Set_CustomerAdd::AddSalesmanOnTheSpot);
    // The factory is looked at once, here, so it must be registered before the dialog is created
    // for the button to be enabled.
    SpeedButton1->setEnabled(NewPersonnelAddDialog != nullptr);

    Load_Ygxx(AdvComboBox1, 0);
    // The blank entry on top becomes the default, so a new customer has an empty salesman until
    // one is picked.
    AdvComboBox1->insertItem(0, QString());
    AdvComboBox1->setCurrentIndex(0);
    FinishCreation();
}

TF_Set_CustomerAdd::~TF_Set_CustomerAdd()
{
    // A later dialog may have taken the pointer over, so it is cleared only while it still refers
    // to this one.
    if (F_Set_CustomerAdd == this) F_Set_CustomerAdd = nullptr;
}

void TF_Set_CustomerAdd::ShowCustomer(const TClientDataSet& row)
{
    auto text = [&](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    AdvEdit1->setText(text("C_ID"));
    AdvEdit2->setText(text("C_Name"));
    AdvEdit3->setText(text("C_Linkman"));
    AdvEdit4->setText(text("C_Tel"));
    AdvEdit5->setText(text("C_Address"));
    AdvEdit7->setText(text("C_BZ"));
    AdvEditBtn1->setText(text("NoteName"));
    // The code belongs to the caption set just before; without it RecordPacket would send the type
    // of an earlier choice or none.
    LbID = text("C_Type");
    AdvEdit8->setText(QString::number(row.FieldByName(QStringLiteral("xszk")).AsFloat(), 'f', 3));
    // The row holds the salesman's name, not an index. A name the combo does not hold gives -1,
    // which leaves it without a selection.
    AdvComboBox1->setCurrentIndex(AdvComboBox1->findText(text("C_Personnel_Name"), Qt::MatchExactly));
    // The stored number is used directly as the combo index, which works because the entries
    // follow PriceKindNames.
    AdvComboBox2->setCurrentIndex(row.FieldByName(QStringLiteral("mrsj")).AsInteger());
    CheckBox1->setChecked(row.FieldByName(QStringLiteral("C_Stop")).AsBoolean());
    CheckBox2->setChecked(row.FieldByName(QStringLiteral("mr")).AsBoolean());
    const engine::Money opening = row.FieldByName(QStringLiteral("Customer_Qcje")).AsMoney();
    AdvEdit6->setText(QString::fromStdString(opening.toString(2)));
    // The opening amount stays editable only while the balance still equals it: 100.00 against
    // 100.00 is open, 100.00 against 250.00 is locked.
    AdvEdit6->setEnabled(row.FieldByName(QStringLiteral("C_Money")).AsMoney() == opening);
    SetEditMode(QStringLiteral("修改客户"));
}

bool TF_Set_CustomerAdd::CheckFields()
{
    // The chain stops at the first box that fails, so the later boxes are not tested until that
    // one is filled. The type is tested by its caption, not by LbID.
    return Require(AdvEdit1, QStringLiteral("客户编号不能为空，请重新输入！"))
        && Require(AdvEdit2, QStringLiteral("客户名称不能为空，请重新输入！"))
        && Require(AdvEditBtn1, QStringLiteral("客户类型不能为空，请重新输入！"));
}

void TF_Set_CustomerAdd::NormaliseFields()
{
    bool ok = false;
    const double discount = AdvEdit8->text().toDouble(&ok);
    // The discount is a factor above 0 and up to 1, so "0.85" is kept while "0", "85" and an empty
    // box all become "1.000".
    if (!ok || discount <= 0 || discount > 1) AdvEdit8->setText(QStringLiteral("1.000"));
    if (AdvEdit6->text().trimmed().isEmpty()) AdvEdit6->setText(QStringLiteral("0"));
}

// Builds the row from the boxes alone, in a fresh data set, so nothing of the row given to
// ShowCustomer is carried over except what the boxes and LbID hold. Columns without a box here,
// such as C_Birthday and CarNO, are sent as empty text.
engine::Packet TF_Set_CustomerAdd::RecordPacket()
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("C_ID"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("C_Name"), FieldType::String, 200);
    cds.AddFieldDef(QStringLiteral("C_NameShort"), FieldType::String, 200);
    cds.AddFieldDef(QStringLiteral("C_Type"), FieldType::String, 100);
    cds.AddFieldDef(QStringLiteral("C_Linkman"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("C_Tel"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("C_Address"), FieldType::String, 200);
    cds.AddFieldDef(QStringLiteral("C_ZT"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("C_Stop"), FieldType::Boolean);
    // This balance and Customer_Qcje both take the text of AdvEdit6, so a new customer's packet
    // has them equal, which is the state in which ShowCustomer leaves the opening amount editable.
    cds.AddFieldDef(QStringLiteral("C_Money"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("C_Birthday"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("C_BZ"), FieldType::String, 250);
    cds.AddFieldDef(QStringLiteral("CarNO"), FieldType::String, 200);
    cds.AddFieldDef(QStringLiteral("Customer_Qcje"), FieldType::Money);
    // The discount is declared as Money although it is a factor and not an amount, for example
    // 0.850.
    cds.AddFieldDef(QStringLiteral("xszk"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("C_Personnel_Name"), FieldType::String, 100);
    cds.AddFieldDef(QStringLiteral("mr"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("mrsj"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("U_Name"), FieldType::String, 50);
    // The columns have to be complete before this call, since it creates the data set from the
    // definitions; only then can a row be appended.
    cds.CreateDataSet();
    cds.Append();
    // Money columns are written through this helper as well, so their boxes must hold text that
    // reads as a number.
    auto set = [&](const char* field, const QString& value) { cds.FieldByName(QString::fromLatin1(field)).SetAsString(value); };
    const QString name = AdvEdit2->text().trimmed();
    set("C_ID", AdvEdit1->text().trimmed());
    set("C_Name", name);
    // The short name is searched by the list and the pickers: the pinyin initials of the name.
    set("C_NameShort", PYIndexUnit::GetStrPYIndex(name));
    set("C_Type", LbID);
    set("C_Linkman", AdvEdit3->text());
    set("C_Tel", AdvEdit4->text());
    set("C_Address", AdvEdit5->text());
    set("C_ZT", QString());
    cds.FieldByName(QStringLiteral("C_Stop")).SetAsBoolean(CheckBox1->isChecked());
    set("C_Money", AdvEdit6->text());
    set("C_Birthday", QString());
    set("C_BZ", AdvEdit7->text());
    set("CarNO", QString());
    set("Customer_Qcje", AdvEdit6->text());
    set("xszk", AdvEdit8->text());
    set("C_Personnel_Name", AdvComboBox1->currentText());
    cds.FieldByName(QStringLiteral("mr")).SetAsBoolean(CheckBox2->isChecked());
    // A combo without a selection reports -1, which is sent as 0, the retail price.
    cds.FieldByName(QStringLiteral("mrsj")).SetAsInteger(std::max(0, AdvComboBox2->currentIndex()));
    set("U_Name", U_Name);
    // Post completes the appended row, so it has to come before the data is taken.
    cds.Post();
    return cds.data();
}

int TF_Set_CustomerAdd::ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id)
{
    // The proposed id comes back through the reference parameter, and the server's result code is
    // returned unchanged.
    return server.Get_AutoKhid(Client_Database, message, id);
}

int TF_Set_CustomerAdd::StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode)
{
    return server.Update_Khxx(Client_Database, message, packet, mode);
}

// The type, the discount, the salesman and the default price are left as they are, so the next
// customer starts with the values of the last one. The id box is not touched here.
void TF_Set_CustomerAdd::ClearForNextRecord()
{
    for (QLineEdit* box : {AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5, AdvEdit7}) box->clear();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    AdvEdit6->setText(QStringLiteral("0"));
}

void TF_Set_CustomerAdd::AddSalesmanOnTheSpot()
{
    if (!NewPersonnelAddDialog) return;
    // The unique_ptr destroys the dialog when the method ends; Qt then takes it off its parent's
    // child list, so the parent does not delete it a second time.
    std::unique_ptr<TRecordEditDialog> dialog(NewPersonnelAddDialog(this));
    AddEntryOnTheSpot(*dialog, QStringLiteral("AdvEdit2"), AdvComboBox1);
}
