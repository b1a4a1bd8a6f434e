/*
 * Edits one branch: the form's boxes are filled from a Chain row or typed by the operator, then
 * turned into a one-row packet that StoreRecord hands to Update_Chain. The constructor leaves the
 * form ready for a new branch; ShowBranch loads an existing row and switches to change mode.
 * EditMode() then decides whether the head office check applies and what RecordPacket puts in zt
 * and Old_Chain_Name.
 */
#include "backoffice/masterdata/organisation/f_chain_add.h"

#include "backoffice/masterdata/forms/record_form_layout.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TF_ChainAdd* F_ChainAdd = nullptr;

namespace {
// Compared as text, so "1" or "001" is not the head office.
const QString kHeadOffice = QStringLiteral("01");
}

TF_ChainAdd::TF_ChainAdd(QWidget* parent) : TRecordEditDialog(QStringLiteral("F_ChainAdd"), QStringLiteral("添加分店"), parent)
{
    F_ChainAdd = this;
    TRecordFormLayout form(this);
    AdvEdit1 = form.Edit("AdvEdit1", QStringLiteral("分店编号："));
    AdvEdit2 = form.Edit("AdvEdit2", QStringLiteral("分店名称："));
    AdvEdit3 = form.Edit("AdvEdit3", QStringLiteral("联系电话："));
    AdvEdit4 = form.Edit("AdvEdit4", QStringLiteral("联系地址："), true);
    AdvEdit5 = form.Edit("AdvEdit5", QStringLiteral("备注信息："), true);
    CheckBox1 = form.Check("CheckBox1", QStringLiteral("是否停止使用"));
    form.Finish({CheckBox3}, {Button1, Button2});
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3}) box->setMaxLength(50);
    Keys().onEnter(AdvEdit5, Button1);
    FinishCreation();
}

TF_ChainAdd::~TF_ChainAdd()
{
    // The global may already point to a newer dialog; destroying an older one must not clear it.
    if (F_ChainAdd == this) F_ChainAdd = nullptr;
}

void TF_ChainAdd::ShowBranch(const TClientDataSet& row)
{
    auto text = [&](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    AdvEdit1->setText(text("Chain_ID"));
    AdvEdit2->setText(text("Chain_Name"));
    AdvEdit3->setText(text("Chain_Tel"));
    AdvEdit4->setText(text("Chain_Address"));
    AdvEdit5->setText(text("Chain_bz"));
    CheckBox1->setChecked(row.FieldByName(QStringLiteral("Chain_Stop")).AsBoolean());
    // Kept exactly as loaded, because AdvEdit2 may hold a different name by the time the packet is
    // built.
    Old_Chain_Name = text("Chain_Name");
    SetEditMode(QStringLiteral("修改分店"));
}

bool TF_ChainAdd::CheckFields()
{
    if (!Require(AdvEdit1, QStringLiteral("分店编号不能为空，请重新输入！"))
        || !Require(AdvEdit2, QStringLiteral("分店名称不能为空，请重新输入！")))
        return false;
    // The id is trimmed first, so " 01 " still counts as the head office.
    if (EditMode() && CheckBox1->isChecked() && AdvEdit1->text().trimmed() == kHeadOffice)
        return Refuse(CheckBox1, QStringLiteral("总店不能停止使用！"));
    return true;
}

engine::Packet TF_ChainAdd::RecordPacket()
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("Chain_ID"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Chain_Name"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Chain_Tel"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Chain_Address"), FieldType::String, 250);
    cds.AddFieldDef(QStringLiteral("Chain_bz"), FieldType::String, 250);
    cds.AddFieldDef(QStringLiteral("Chain_Stop"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("zt"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Old_Chain_Name"), FieldType::String, 50);
    cds.CreateDataSet();
    cds.Append();
    const QLineEdit* boxes[] = {AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5};
    // Filled by position: the boxes must stay in the order of the first five field definitions.
    // With i = 3 the text of AdvEdit4 goes to Chain_Address; a field inserted before it would
    // shift the values.
    for (int i = 0; i < 5; ++i) cds.Field(i).SetAsString(boxes[i]->text().trimmed());
    cds.FieldByName(QStringLiteral("Chain_Stop")).SetAsBoolean(CheckBox1->isChecked());
    cds.FieldByName(QStringLiteral("zt")).SetAsInteger(EditMode() ? 1 : 0);
    // Renaming A to B sends Chain_Name B, Old_Chain_Name A and zt 1; a new branch sends an empty
    // old name and zt 0.
    cds.FieldByName(QStringLiteral("Old_Chain_Name")).SetAsString(EditMode() ? Old_Chain_Name : QString());
    cds.Post();
    return cds.data();
}

// Branch ids are the operator's: nothing to ask the server for.
int TF_ChainAdd::ProposeIdCall(TServerMethods1Client&, QString&, QString& id)
{
    id.clear();
    return 0;
}

// The mode argument is left unnamed because the packet already carries it in zt.
int TF_ChainAdd::StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int)
{
    return server.Update_Chain(Client_Database, message, packet);
}

// Old_Chain_Name can stay as it is, since RecordPacket reads it only in change mode.
void TF_ChainAdd::ClearForNextRecord()
{
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, AdvEdit5}) box->clear();
    CheckBox1->setChecked(false);
}
