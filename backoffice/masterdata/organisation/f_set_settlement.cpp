/*
 * Shows the payment methods in a grid and keeps that grid in step with the database. Adding and
 * changing open a TF_Set_SettlementAdd, which writes to the server itself; once it is accepted,
 * TakeDialogValues copies its boxes into CDS_List, so the list is not queried again. Deleting runs
 * its own SQL and then drops the row. Changing and deleting both ask MovementsNaming first, since
 * use in StockChange restricts them.
 */
#include "backoffice/masterdata/organisation/f_set_settlement.h"

#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TF_Set_Settlement* F_Set_Settlement = nullptr;

TF_Set_Settlement::TF_Set_Settlement(QWidget* parent)
    : TMasterListDialog(QStringLiteral("F_Set_Settlement"), QStringLiteral("付款方式(现金银行)设置"),
                        QStringLiteral("  F2-添加 F3-修改 F4-删除 Esc-退出"), parent)
{
    F_Set_Settlement = this;
    Button1 = AddButton(QStringLiteral("添加"), "Button1", Qt::Key_F2, [this] { AddMethod(); });
    Button2 = AddButton(QStringLiteral("修改"), "Button2", Qt::Key_F3, [this] { ChangeMethod(); });
    Button3 = AddButton(QStringLiteral("删除"), "Button3", Qt::Key_F4, [this] { DeleteMethod(); });
    Button4 = AddButton(QStringLiteral("退出"), "Button4", 0, [this] { reject(); });
    SetDoubleClickButton(Button2);
    DBGridEh1->AddColumn(QStringLiteral("Settlement"), QStringLiteral("付款方式"), 200).SetFooter(TFooterKind::Count, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("S_Money"), QStringLiteral("期初金额"), 120).SetDecimals(2).SetFooter(TFooterKind::Sum);
    FinishLayout();
    Load(QStringLiteral("select * from Settlement"));
}

TF_Set_Settlement::~TF_Set_Settlement()
{
    // A later instance may have taken over the pointer in its constructor, so it is cleared only
    // while it still names this one.
    if (F_Set_Settlement == this) F_Set_Settlement = nullptr;
}

// The count query yields one row even when nothing matches, so an empty result is treated as a
// failure too. Callers must test for -1 first, or a failed query would pass for an unused method.
int TF_Set_Settlement::MovementsNaming(const QString& name)
{
    TClientDataSet count;
    if (!Select_SQL(QStringLiteral("select count(Settlement) from StockChange where Settlement=") + QuotedStr(name), count)
        || count.IsEmpty())
        return -1;
    count.First();
    return count.Field(0).AsInteger();
}

// CDS_List must already be in append or edit state; the row is posted here.
void TF_Set_Settlement::TakeDialogValues(const TF_Set_SettlementAdd& dialog)
{
    CDS_List.FieldByName(QStringLiteral("Settlement")).SetAsString(dialog.AdvEdit1->text().trimmed());
    CDS_List.FieldByName(QStringLiteral("S_Money")).SetAsString(dialog.AdvEdit2->text().trimmed());
    CDS_List.FieldByName(QStringLiteral("jhqk")).SetAsBoolean(dialog.CheckBox_jhqk->isChecked());
    CDS_List.FieldByName(QStringLiteral("xsqk")).SetAsBoolean(dialog.CheckBox_xsqk->isChecked());
    CDS_List.Post();
}

void TF_Set_Settlement::AddMethod()
{
    TF_Set_SettlementAdd dialog(this);
    dialog.T_ZT = 1;
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_List.Append();
    TakeDialogValues(dialog);
}

void TF_Set_Settlement::ChangeMethod()
{
    if (!HasCurrentRow()) return;
    TF_Set_SettlementAdd dialog(this);
    dialog.T_ZT = 2;
    dialog.Old_Settlement = CurrentText("Settlement");
    dialog.AdvEdit1->setText(dialog.Old_Settlement);
    dialog.AdvEdit2->setText(QString::fromStdString(CDS_List.FieldByName(QStringLiteral("S_Money")).AsMoney().toString(2)));
    dialog.CheckBox_jhqk->setChecked(CDS_List.FieldByName(QStringLiteral("jhqk")).AsBoolean());
    dialog.CheckBox_xsqk->setChecked(CDS_List.FieldByName(QStringLiteral("xsqk")).AsBoolean());
    const int movements = MovementsNaming(dialog.Old_Settlement);
    if (movements < 0) return;
    // With 0 movements the balance can be edited, with 1 or more it is locked. A disabled box
    // keeps its text, so the old amount is still sent and copied back.
    dialog.AdvEdit2->setEnabled(movements < 1);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_List.Edit();
    TakeDialogValues(dialog);
}

void TF_Set_Settlement::DeleteMethod()
{
    if (!HasCurrentRow()) return;
    const QString name = CurrentText("Settlement");
    if (!AskYesNo(QStringLiteral("是否要删除该付款方式吗?"))) return;
    const int movements = MovementsNaming(name);
    if (movements < 0) return;
    if (movements > 0) {
        InfoBox(QStringLiteral("该付款方式已经在使用，不能删除！"));
        return;
    }
    // The row leaves the list only after the database delete has succeeded.
    if (Exec_SQL(QStringLiteral("delete from Settlement where Settlement=") + QuotedStr(name))) CDS_List.Delete();
}
