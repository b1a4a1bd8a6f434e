/*
 * Lists the branches and runs the actions on them. The constructor ties each button to its action
 * and loads the grid through Reload, whose query depends on the checkbox. Adding and changing
 * happen in a TF_ChainAdd dialog; after it is accepted the list is read again and the cursor
 * placed. Deleting goes through several checks and then removes the row on the server and in the
 * list.
 */
#include "backoffice/masterdata/organisation/f_chain.h"

#include "backoffice/masterdata/organisation/f_chain_add.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TF_Chain* F_Chain = nullptr;

TF_Chain::TF_Chain(QWidget* parent)
    : TMasterListDialog(QStringLiteral("F_Chain"), QStringLiteral("分店设置"),
                        QStringLiteral("  F2-添加分店 F3-修改分店 F4-删除分店 F5-导出分店 F6-打印 Esc-退出"), parent)
{
    F_Chain = this;
    Button1 = AddButton(QStringLiteral("添加分店"), "Button1", Qt::Key_F2, [this] { AddBranch(); });
    Button2 = AddButton(QStringLiteral("修改分店"), "Button2", Qt::Key_F3, [this] { ChangeBranch(); });
    Button3 = AddButton(QStringLiteral("删除分店"), "Button3", Qt::Key_F4, [this] { DeleteBranch(); });
    Button4 = AddButton(QStringLiteral("导出分店"), "Button4", Qt::Key_F5, [this] { ExportList(DBGridEh1); });
    Button5 = AddButton(QStringLiteral("打印"), "Button5", Qt::Key_F6, [this] { PrintList(DBGridEh1, windowTitle()); });
    Button6 = AddButton(QStringLiteral("退出"), "Button6", 0, [this] { reject(); });
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用分店"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The signal clicked comes from the user's action; setting the box from code with setChecked
    // would not reload the list.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Chain::Reload);
    SetDoubleClickButton(Button2);

    DBGridEh1->AddColumn(QStringLiteral("Chain_ID"), QStringLiteral("分店编号"), 80).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("Chain_Name"), QStringLiteral("分店名称"), 140).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("Chain_Tel"), QStringLiteral("联系电话"), 110);
    DBGridEh1->AddColumn(QStringLiteral("Chain_Address"), QStringLiteral("联系地址"), 180);
    DBGridEh1->AddColumn(QStringLiteral("Chain_Stop"), QStringLiteral("是否停用"), 60).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("Chain_bz"), QStringLiteral("备注"), 150);
    // The menu entries refer to the buttons, so the buttons have to be created first.
    PopupMenu1 = ListPopupMenu(DBGridEh1, {{QStringLiteral("添加分店"), Button1}, {QStringLiteral("修改分店"), Button2},
                                           {QStringLiteral("删除分店"), Button3}},
                               windowTitle());
    FinishLayout(CheckBox1);
    resize(760, 440);
    // Comes last because Reload reads CheckBox1 and fills the list the columns above show.
    Reload();
}

TF_Chain::~TF_Chain()
{
    if (F_Chain == this) F_Chain = nullptr;
}

void TF_Chain::Reload()
{
    // With the box ticked there is no condition, so active and stopped branches appear together;
    // otherwise just rows with Chain_Stop = 0 are read.
    Load(CheckBox1->isChecked() ? QStringLiteral("select * from Chain")
                                : QStringLiteral("select * from Chain where Chain_Stop=") + SqlNumber(0));
}

void TF_Chain::AddBranch()
{
    TF_ChainAdd dialog(this);
    // A cancelled dialog leaves the list and its current row as they were.
    if (ShowModal(dialog) != QDialog::Accepted) return;
    Reload();
    CDS_List.Last();
}

void TF_Chain::ChangeBranch()
{
    if (!HasCurrentRow()) return;
    TF_ChainAdd dialog(this);
    dialog.ShowBranch(CDS_List);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The id is taken from the dialog's field, not from the old row, and the row is then sought by
    // it because the reload replaces the rows. A branch whose Chain_Stop is no longer 0 is missing
    // from the reloaded list while the box is unticked, so there is then no row to find.
    const QString id = dialog.AdvEdit1->text().trimmed();
    Reload();
    CDS_List.Locate(QStringLiteral("Chain_ID"), id);
}

// The checks run from cheap to costly: a current row, the fixed branch "01", the user's answer,
// then a query for stock movements. The local row goes only after the server's delete has
// succeeded, so a refusal leaves the branch visible, and a success needs no reload.
void TF_Chain::DeleteBranch()
{
    if (!HasCurrentRow()) return;
    const QString id = CurrentText("Chain_ID");
    if (id == QStringLiteral("01")) {
        InfoBox(QStringLiteral("该分店为系统默认不能被删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否要删除该分店信息吗?"))) return;
    TClientDataSet count;
    // A failed query ends the deletion, since it is then unknown whether the branch is in use.
    if (!Select_SQL(QStringLiteral("select count(Chain_id) from StockChange where Chain_id=") + QuotedStr(id), count)) return;
    count.First();
    // The count is read by position because the query gives its column no alias. For example, 3
    // rows in StockChange naming the branch give 3 and stop the deletion; 0 lets it go on.
    if (!count.IsEmpty() && count.Field(0).AsInteger() != 0) {
        InfoBox(QStringLiteral("该分店已经在使用不能被删除！"));
        return;
    }
    // The server also refuses while operators, employees or warehouses still name the branch.
    if (Exec_SQL(QStringLiteral("delete from Chain where Chain_id=") + QuotedStr(id))) CDS_List.Delete();
}
