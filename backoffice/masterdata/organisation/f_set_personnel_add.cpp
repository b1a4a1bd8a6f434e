/*
 * Adds or changes one employee. The constructor builds the form, loads the branch names and leaves
 * the dialog in add mode; ShowEmployee fills it from a staff row and switches to change mode.
 * RecordPacket turns the controls into one row and StoreRecord passes it to Update_ygxx with the
 * mode. Whether the branch box is visible acts as a switch: after HideBranch the branch is neither
 * required nor sent.
 */
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"

#include "backoffice/masterdata/forms/record_form_layout.h"
#include "common/calendar/pinyin_index.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TF_Set_PersonnelAdd* F_Set_PersonnelAdd = nullptr;

namespace {
// The customer dialog's "编辑" beside the salesman opens this dialog.
const bool kRegistered = [] {
    // Runs during static initialisation, before main, so the hook is set before any window exists.
    // Code that uses it gets the dialog as its base type and need not know this class.
    NewPersonnelAddDialog = [](QWidget* parent) -> TRecordEditDialog* { return new TF_Set_PersonnelAdd(parent); };
    return true;
}();
} // namespace

TF_Set_PersonnelAdd::TF_Set_PersonnelAdd(QWidget* parent)
    : TRecordEditDialog(QStringLiteral("F_Set_PersonnelAdd"), QStringLiteral("添加员工"), parent)
{
    (void)kRegistered;
    F_Set_PersonnelAdd = this;
    TRecordFormLayout form(this);
    AdvEdit1 = form.Edit("AdvEdit1", QStringLiteral("员工编号："));
    AdvEdit2 = form.Edit("AdvEdit2", QStringLiteral("员工姓名："));
    AdvEdit3 = form.Edit("AdvEdit3", QStringLiteral("所在部门："));
    AdvComboBox1 = form.Combo("AdvComboBox1", QStringLiteral("所属分店："));
    AdvEdit4 = form.Edit("AdvEdit4", QStringLiteral("备    注："), true);
    CheckBox1 = form.Check("CheckBox1", QStringLiteral("是否禁用该员工"));
    form.Finish({CheckBox3}, {Button1, Button2});
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3}) box->setMaxLength(50);
    Keys().onEnter(AdvEdit4, Button1);

    TClientDataSet branches;
    // The outcome is kept because ProposeIdCall depends on it, and it is settled before
    // FinishCreation runs. A query that succeeds without rows still counts as loaded.
    branchesLoaded_ = Select_SQL(QStringLiteral("select Chain_Name,Chain_ID from Chain"), branches);
    if (branchesLoaded_)
        for (branches.First(); !branches.Eof(); branches.Next())
            AdvComboBox1->addItem(branches.FieldByName(QStringLiteral("Chain_Name")).AsString());
    // A combo box selects its first item as soon as one is added. Clearing that makes the operator
    // choose a branch, as CheckFields refuses an empty one.
    AdvComboBox1->setCurrentIndex(-1);
    FinishCreation();
}

TF_Set_PersonnelAdd::~TF_Set_PersonnelAdd()
{
    if (F_Set_PersonnelAdd == this) F_Set_PersonnelAdd = nullptr;
}

void TF_Set_PersonnelAdd::ShowEmployee(const TClientDataSet& row)
{
    auto text = [&](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    AdvEdit1->setText(text("Personnel_id"));
    AdvEdit2->setText(text("Personnel_Name"));
    AdvEdit3->setText(text("Personnel_Section"));
    AdvEdit4->setText(text("Personnel_BZ"));
    CheckBox1->setChecked(row.FieldByName(QStringLiteral("Personnel_Stop")).AsInteger() != 0);
    // A branch name no longer in the list gives -1, so nothing is selected and CheckFields asks
    // for a branch before the change can be saved.
    AdvComboBox1->setCurrentIndex(AdvComboBox1->findText(text("Chain_Name"), Qt::MatchExactly));
    SetEditMode(QStringLiteral("修改员工"));
}

// The caption is not kept as a member, so it is found among the labels of the same parent as the
// one whose buddy is the combo box.
void TF_Set_PersonnelAdd::HideBranch()
{
    AdvComboBox1->hide();
    if (QWidget* label = AdvComboBox1->parentWidget())
        for (QLabel* caption : label->findChildren<QLabel*>())
            if (caption->buddy() == AdvComboBox1) caption->hide();
}

bool TF_Set_PersonnelAdd::CheckFields()
{
    if (!Require(AdvEdit1, QStringLiteral("员工编号不能为空，请重新输入！"))
        || !Require(AdvEdit2, QStringLiteral("员工姓名不能为空，请重新输入！")))
        return false;
    // Asks whether the box would show once the dialog does, so the answer is right even while the
    // dialog itself is not on screen; isVisible would then be false.
    if (AdvComboBox1->isVisibleTo(this) && AdvComboBox1->currentText().trimmed().isEmpty())
        return Refuse(AdvComboBox1, QStringLiteral("所属分店不能为空，请重新输入！"));
    return true;
}

engine::Packet TF_Set_PersonnelAdd::RecordPacket()
{
    using engine::FieldType;
    TClientDataSet cds;
    for (const char* field : {"Personnel_id", "Personnel_Name", "Personnel_NameShort", "Personnel_Section"})
        cds.AddFieldDef(QString::fromLatin1(field), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Personnel_Stop"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("Personnel_Repair"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("Personnel_Group"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Personnel_BZ"), FieldType::String, 250);
    // Personnel_Repair, Personnel_Group and the two commission fields are part of the packet's
    // layout but get no value here.
    cds.AddFieldDef(QStringLiteral("Personnel_Tc"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Personnel_Tc_Je"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Chain_Name"), FieldType::String, 50);
    cds.CreateDataSet();
    cds.Append();
    // Trimmed once and used for both the name and the short name, so the initials belong to the
    // name that is sent. For 张三 they are those of zhang and san.
    const QString name = AdvEdit2->text().trimmed();
    cds.FieldByName(QStringLiteral("Personnel_id")).SetAsString(AdvEdit1->text().trimmed());
    cds.FieldByName(QStringLiteral("Personnel_Name")).SetAsString(name);
    // The staff list searches the short name: the pinyin initials of the name.
    cds.FieldByName(QStringLiteral("Personnel_NameShort")).SetAsString(PYIndexUnit::GetStrPYIndex(name));
    cds.FieldByName(QStringLiteral("Personnel_Section")).SetAsString(AdvEdit3->text());
    cds.FieldByName(QStringLiteral("Personnel_Stop")).SetAsBoolean(CheckBox1->isChecked());
    cds.FieldByName(QStringLiteral("Personnel_BZ")).SetAsString(AdvEdit4->text());
    // A hidden box sends an empty branch name, even if an item is still selected in it.
    cds.FieldByName(QStringLiteral("Chain_Name")).SetAsString(AdvComboBox1->isVisibleTo(this) ? AdvComboBox1->currentText() : QString());
    cds.Post();
    return cds.data();
}

int TF_Set_PersonnelAdd::ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id)
{
    // Without the branch list the dialog proposes no number (the operator may type one).
    if (!branchesLoaded_) {
        id.clear();
        return 0;
    }
    return server.Get_AutoYgid(Client_Database, message, id);
}

// This packet has no field for the mode, so it goes to the server as a separate argument.
int TF_Set_PersonnelAdd::StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode)
{
    return server.Update_ygxx(Client_Database, message, packet, mode);
}

// Department and branch stay filled, so several employees of one department can be entered in a
// row. The id box is not touched here.
void TF_Set_PersonnelAdd::ClearForNextRecord()
{
    AdvEdit2->clear();
    AdvEdit4->clear();
    CheckBox1->setChecked(false);
}
