/*
 * Lists the operators and starts the dialogs that add, change or authorise them. Those dialogs do
 * their own saving; after acceptance the list is loaded again, because they do not hand back a
 * complete row, and the cursor is put back by id. Deleting goes through the server and removes the
 * row locally. The built-in administrator is turned away before deletion or granting begins.
 */
#include "backoffice/masterdata/organisation/f_set_use.h"

#include "backoffice/masterdata/organisation/f_set_use_add.h"
#include "backoffice/masterdata/organisation/f_set_use_qx.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QPushButton>

TF_Set_Use* F_Set_Use = nullptr;

namespace {
// Compared exactly, including case, with U_Name. The operator dialog has its own constant with
// this value for locking the name box, so both must stay equal.
const QString kAdmin = QStringLiteral("admin");
// Every column but the password.
const QString kOperatorsQuery = QStringLiteral(
    "select id,U_Name,U_Ht,U_Qt,U_Mobile,Chain_ID,Chain_Name,U_Setup,U_Purchase,U_Sale,U_Kc,U_Money,U_Other,U_Member,"
    "U_POS,mryg,yhje,Mobile_Xsgl,Mobile_Jhgl,Mobile_Kcgl,Mobile_Jbxx,Mobile_Myyg from Users");
} // namespace

TF_Set_Use::TF_Set_Use(QWidget* parent)
    : TMasterListDialog(QStringLiteral("F_Set_Use"), QStringLiteral("操作员设置"),
                        QStringLiteral("  F2-添加 F3-修改 F4-删除 F5-授权 Esc-退出"), parent)
{
    F_Set_Use = this;
    Button1 = AddButton(QStringLiteral("添加"), "Button1", Qt::Key_F2, [this] { AddOperator(); });
    Button2 = AddButton(QStringLiteral("修改"), "Button2", Qt::Key_F3, [this] { ChangeOperator(); });
    Button3 = AddButton(QStringLiteral("删除"), "Button3", Qt::Key_F4, [this] { DeleteOperator(); });
    Button4 = AddButton(QStringLiteral("授权"), "Button4", Qt::Key_F5, [this] { GrantRights(); });
    Button5 = AddButton(QStringLiteral("退出"), "Button5", 0, [this] { reject(); });
    SetDoubleClickButton(Button2);
    DBGridEh1->AddColumn(QStringLiteral("U_Name"), QStringLiteral("操作员名称"), 160);
    DBGridEh1->AddColumn(QStringLiteral("U_Ht"), QStringLiteral("后台权限"), 70).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("U_Qt"), QStringLiteral("前台权限"), 70).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("U_Mobile"), QStringLiteral("手机端权限"), 80).SetReadOnly();
    FinishLayout();
    // Loading comes last, when the columns and the layout are in place.
    Reload();
}

TF_Set_Use::~TF_Set_Use()
{
    // Another instance may own the pointer by now; then it must stay.
    if (F_Set_Use == this) F_Set_Use = nullptr;
}

void TF_Set_Use::Reload() { Load(kOperatorsQuery); }

void TF_Set_Use::AddOperator()
{
    TF_Set_UseAdd dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    Reload();
    CDS_List.Last();
}

void TF_Set_Use::ChangeOperator()
{
    if (!HasCurrentRow()) return;
    TF_Set_UseAdd dialog(this);
    dialog.ShowOperator(CDS_List);
    // The id is kept for finding the row again after Reload. The name would not do, since the
    // dialog can change it: after renaming "li" to "li2", a search for "li" would miss.
    const QString id = dialog.UsesID;
    if (ShowModal(dialog) != QDialog::Accepted) return;
    Reload();
    CDS_List.Locate(QStringLiteral("id"), id);
}

void TF_Set_Use::DeleteOperator()
{
    if (!HasCurrentRow()) return;
    const QString name = CurrentText("U_Name");
    if (name == kAdmin) {
        InfoBox(QStringLiteral("admin为系统管理员不能删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否要删除该操作员?"))) return;
    // The operator is identified by name here, not by id. The row stays in the list when the call
    // fails.
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Delete_User(Client_Database, message, name); }))
        CDS_List.Delete();
}

void TF_Set_Use::GrantRights()
{
    if (!HasCurrentRow()) return;
    // Refused before the rights dialog is built, so nothing is loaded for this operator.
    if (CurrentText("U_Name") == kAdmin) {
        InfoBox(QStringLiteral("admin为系统管理员，已有所有权限，不能授权了！"));
        return;
    }
    TF_Set_Use_qx dialog(this);
    dialog.ShowOperator(CDS_List, CDS_List);
    const QString id = dialog.UID;
    if (ShowModal(dialog) != QDialog::Accepted) return;
    Reload();
    CDS_List.Locate(QStringLiteral("id"), id);
}
