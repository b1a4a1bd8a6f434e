/*
 * Maintains the item names of one kind in the table Fy_Sr. Each change goes to the server at once:
 * adding and changing through a modal TF_Fy_Sr, deleting by a direct statement. After an accepted
 * edit the list is queried again and the cursor is placed on a fitting row. OpenItemNames runs
 * this list on behalf of a combo box and reloads the combo when it closes.
 */
#include "backoffice/finance/expenses/f_set_fy_sr.h"

#include "backoffice/finance/expenses/f_fy_sr.h"
#include "backoffice/finance/finance_sql.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TF_Set_Fy_Sr* F_Set_Fy_Sr = nullptr;

TF_Set_Fy_Sr::TF_Set_Fy_Sr(const QString& kind, QWidget* parent)
    : TMasterListDialog(QStringLiteral("F_Set_Fy_Sr"), kind == QStringLiteral("收入") ? QStringLiteral("收入设置") : QStringLiteral("费用设置"),
                        QStringLiteral("  F2-添加 F3-修改 F4-删除 Esc-退出"), parent),
      zt(kind)
{
    F_Set_Fy_Sr = this;
    DBGridEh1->AddColumn(QStringLiteral("mc"), QStringLiteral("费用名称"), 160).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 240);
    AddButton(QStringLiteral("添加"), "Button1", Qt::Key_F2, [this] { AddName(); });
    QPushButton* change = AddButton(QStringLiteral("修改"), "Button2", Qt::Key_F3, [this] { ChangeName(); });
    AddButton(QStringLiteral("删除"), "Button3", Qt::Key_F4, [this] { DeleteName(); });
    AddButton(QStringLiteral("退出"), "Button4", 0, [this] { reject(); });
    SetDoubleClickButton(change);
    FinishLayout();
    Query();
}

TF_Set_Fy_Sr::~TF_Set_Fy_Sr()
{
    if (F_Set_Fy_Sr == this) F_Set_Fy_Sr = nullptr;
}

// The order by id is what the cursor moves in AddName and ChangeName rest on.
void TF_Set_Fy_Sr::Query() { Load(QStringLiteral("select * from Fy_Sr where zt = ") + QuotedStr(zt) + QStringLiteral(" order by id")); }

bool TF_Set_Fy_Sr::EditName(const QString& oldName, const QString& remark, int id)
{
    TF_Fy_Sr dialog(zt, this);
    dialog.o_mc = oldName;
    dialog.id = id;
    dialog.Edit1->setText(oldName);
    dialog.Edit2->setText(remark);
    return ShowModal(dialog) == QDialog::Accepted;
}

void TF_Set_Fy_Sr::AddName()
{
    if (!EditName({}, {}, 0)) return;
    Query();
    CDS_List.Last();
}

void TF_Set_Fy_Sr::ChangeName()
{
    if (!HasCurrentRow()) return;
    const int row = CDS_List.RecNo();
    if (!EditName(CurrentText("mc"), CurrentText("bz"), CDS_List.FieldByName(QStringLiteral("id")).AsInteger())) return;
    Query();
    // Rows are ordered by id and a rename keeps the id, so the item changed on row 3 is on row 3
    // again after the reload.
    CDS_List.SetRecNo(row);
}

void TF_Set_Fy_Sr::DeleteName()
{
    if (!HasCurrentRow()) return;
    TClientDataSet uses;
    // The first field of the result is the number of uses. If the query itself fails, nothing is
    // deleted.
    if (!Select_SQL(ItemNameUsesSql(CurrentText("mc")), uses)) return;
    if (uses.Field(0).AsInteger() > 0) {
        ShowMessageBox({QStringLiteral("系统信息"), zt + QStringLiteral("已经在使用，不能删除！"), QMessageBox::Information});
        return;
    }
    if (ShowMessageBox({QStringLiteral("系统提示"), QStringLiteral("是否要删除该信息吗?"), QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    if (!Exec_SQL(QStringLiteral("delete from Fy_Sr where id = ") + SqlNumber(CDS_List.FieldByName(QStringLiteral("id")).AsInteger())))
        return;
    CDS_List.Delete();
}

void OpenItemNames(QWidget* parent, int zt, QComboBox* names)
{
    const QString shown = names->currentText();
    // Records store the kind as a number but item names store it as text, so 1 becomes "收入" and
    // any other value "费用".
    TF_Set_Fy_Sr list(zt == 1 ? QStringLiteral("收入") : QStringLiteral("费用"), parent);
    ShowModal(list);
    // The combo is reloaded however the list was closed, because its changes are already saved by
    // then. A name that was renamed or deleted gives -1 and leaves nothing chosen.
    Load_FyZc(names, zt);
    names->setCurrentIndex(names->findText(shown));
}
