/*
 * Lists the warehouses and changes them through the server, then repeats each successful change on
 * the local rows of CDS_List. Adding and renaming go through TF_Set_Ware_Add, which makes the
 * server call and updates Ware_Name itself; deleting does both here. The local row is touched
 * last, so a cancelled or failed action leaves the list as it was.
 */
#include "backoffice/masterdata/organisation/f_set_warehouse.h"

#include "backoffice/masterdata/organisation/f_set_ware_add.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QLineEdit>
#include <QPushButton>

TF_Set_WareHouse* F_Set_WareHouse = nullptr;

TF_Set_WareHouse::TF_Set_WareHouse(QWidget* parent)
    : TMasterListDialog(QStringLiteral("F_Set_WareHouse"), QStringLiteral("仓库设置"),
                        QStringLiteral("  F2-添加仓库 F3-修改仓库 F4-删除仓库 Esc-退出"), parent)
{
    F_Set_WareHouse = this;
    Button1 = AddButton(QStringLiteral("添加仓库"), "Button1", Qt::Key_F2, [this] { AddWarehouse(); });
    Button2 = AddButton(QStringLiteral("修改仓库"), "Button2", Qt::Key_F3, [this] { ChangeWarehouse(); });
    Button3 = AddButton(QStringLiteral("删除仓库"), "Button3", Qt::Key_F4, [this] { DeleteWarehouse(); });
    Button4 = AddButton(QStringLiteral("退出"), "Button4", 0, [this] { reject(); });
    SetDoubleClickButton(Button2);
    DBGridEh1->AddColumn(QStringLiteral("W_Name"), QStringLiteral("仓库名称"), 260).SetFooter(TFooterKind::Count, QStringLiteral("记录数："));
    FinishLayout();
    Load(QStringLiteral("select * from WareBasic order by id"));
}

TF_Set_WareHouse::~TF_Set_WareHouse()
{
    if (F_Set_WareHouse == this) F_Set_WareHouse = nullptr;
}

// The new row receives its name alone; other columns, such as the id, are not filled until the
// list is loaded again.
void TF_Set_WareHouse::AddWarehouse()
{
    TF_Set_Ware_Add dialog(this);
    dialog.T_ZT = 1;
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_List.Append();
    // Trimmed again because the edit box still holds the raw input, whereas the dialog sent the
    // trimmed name.
    CDS_List.FieldByName(QStringLiteral("W_Name")).SetAsString(dialog.Edit1->text().trimmed());
    CDS_List.Post();
}

// The old name is handed over twice: as Ware_Name_Old, by which the server call identifies the
// warehouse, and as the starting text of the box.
void TF_Set_WareHouse::ChangeWarehouse()
{
    if (!HasCurrentRow()) return;
    TF_Set_Ware_Add dialog(this);
    dialog.T_ZT = 2;
    dialog.Ware_Name_Old = CurrentText("W_Name");
    dialog.Edit1->setText(dialog.Ware_Name_Old);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_List.Edit();
    CDS_List.FieldByName(QStringLiteral("W_Name")).SetAsString(dialog.Edit1->text().trimmed());
    CDS_List.Post();
}

void TF_Set_WareHouse::DeleteWarehouse()
{
    if (!HasCurrentRow()) return;
    // Copied before anything is deleted, because both the server call and the removal from
    // Ware_Name need it.
    const QString name = CurrentText("W_Name");
    if (!AskYesNo(QStringLiteral("是否要删除该仓库吗?"))) return;
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Delete_Ware(Client_Database, message, name); }))
        return;
    Ware_Name.removeAll(name);
    // Removes the current row, the one the name was read from.
    CDS_List.Delete();
}
