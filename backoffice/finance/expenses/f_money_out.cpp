/*
 * Shows the money records of one kind for a date range, with the totals by item name in CDS_Hz and
 * the single records in CDS_Mx. The twin passed to the constructor supplies the record kind, the
 * captions and the right positions, so expense and income run through the same methods. Query
 * fills both sets from the dates and the filter. Adding and changing go through the modal entry
 * dialog and query again once it is accepted, while a delete takes its row out of the loaded
 * detail list.
 */
#include "backoffice/finance/expenses/f_money_out.h"

#include "backoffice/core/operator_login.h"
#include "backoffice/core/rights.h"
#include "backoffice/finance/expenses/f_money_outadd.h"
#include "backoffice/finance/finance_sql.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

QStringList comboItems(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Load_FyZc fills a combo box, so a temporary one that is never shown receives the names and they
// are copied out as plain strings.
QStringList moneyEntryNames(int zt)
{
    QComboBox names;
    Load_FyZc(&names, zt);
    return comboItems(&names);
}

} // namespace

// Twin is kept as a reference, so the twin must outlive the dialog. The base class is built before
// that member and therefore takes its texts from the parameter.
TF_Money_Out::TF_Money_Out(const TMoneyEntryTwin& twin, QWidget* parent)
    : TFinanceListDialog(twin.Text(twin.listForm), twin.Text(twin.listCaption), twin.Text(twin.nameLabel), twin.Text(twin.summaryTab),
                         twin.Text(twin.detailTab), parent),
      Twin(twin)
{
    Button1 = AddToolButton(twin.Text(twin.addCaption), "Button1", Qt::Key_F2, [this] { AddRecord(); });
    Button2 = AddToolButton(QStringLiteral("导出"), "Button2", Qt::Key_F3, [this] { ExportList(); });
    Button3 = AddToolButton(QStringLiteral("打印"), "Button3", Qt::Key_F4, [this] { PrintList(); });
    Button4 = AddToolButton(QStringLiteral("退出"), "Button4", 0, [this] { reject(); });
    const QString nameTitle = twin.Text(twin.logName);
    SetColumns(DBGridEh1, {{"mc", nameTitle, 180}, {"zje", QStringLiteral("发生金额"), 120, true}});
    SetColumns(DBGridEh2, {{"mc", nameTitle, 140},
                           {"rq", QStringLiteral("单据日期"), 100},
                           {"je", twin.Text(twin.amountTitle), 100, true},
                           {"Personnel_Name", QStringLiteral("经办人"), 80},
                           {"Settlement", twin.Text(twin.methodTitle), 100},
                           {"jrrq", QStringLiteral("制单日期"), 140},
                           {"bz", QStringLiteral("备注"), 160}});
    // The first column's footer holds the label "记录数：" set by SetColumns, and the count goes in
    // the column beside it. The date column has no sum footer that this would replace.
    DBGridEh2->Columns(1).SetFooter(TFooterKind::Count);

    QMenu* summary = SummaryMenu();
    connect(summary->addAction(twin.Text(twin.addCaption)), &QAction::triggered, this, &TF_Money_Out::AddRecord);
    connect(summary->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TF_Money_Out::ExportList);
    connect(summary->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TF_Money_Out::PrintList);
    connect(summary->addAction(QStringLiteral("查看明细")), &QAction::triggered, this, &TF_Money_Out::ShowDetailOfName);
    QMenu* detail = DetailMenu();
    connect(detail->addAction(twin.Text(twin.addCaption)), &QAction::triggered, this, &TF_Money_Out::AddRecord);
    connect(detail->addAction(twin.Text(twin.changeItem)), &QAction::triggered, this, &TF_Money_Out::ChangeRecord);
    connect(detail->addAction(twin.Text(twin.deleteItem)), &QAction::triggered, this, &TF_Money_Out::DeleteRecord);
    connect(detail->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TF_Money_Out::ExportList);
    connect(detail->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TF_Money_Out::PrintList);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ShowDetailOfName();
    });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ChangeRecord();
    });
    RefillFilter(moneyEntryNames(twin.zt));
    FinishLayout(twin.Text(twin.status));
}

TF_Money_Out::~TF_Money_Out() = default;

void TF_Money_Out::Query()
{
    TCursorGuard hourglass;
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    // Both statements get the same kind, dates and filter, so the two tabs describe the same
    // records. The detail is not requested when the summary fails.
    if (Select_SQL(MoneyEntrySummarySql(Twin.zt, from, to, Chosen()), CDS_Hz))
        Select_SQL(MoneyEntryDetailSql(Twin.zt, from, to, Chosen()), CDS_Mx);
}

void TF_Money_Out::ShowDetailOfName()
{
    if (!CDS_Hz.Active() || CDS_Hz.IsEmpty()) return;
    // The name has to be read before Query refills CDS_Hz. A name that the filter does not list
    // gives -1 from findText, which max turns into 0, the "所有" entry. The filter stays on the
    // chosen name afterwards, so the summary is narrowed to it as well.
    AdvComboBox1->setCurrentIndex(std::max(0, AdvComboBox1->findText(CDS_Hz.FieldByName(QStringLiteral("mc")).AsString())));
    Query();
    RzPageControl1->setCurrentIndex(1);
}

void TF_Money_Out::AddRecord()
{
    std::unique_ptr<TF_Money_OutAdd> dialog(NewMoneyEntryDialog(Twin, this));
    if (ShowModal(*dialog) != QDialog::Accepted) return;
    // The names can be edited from inside the entry dialog, so the filter takes over the list that
    // the dialog's combo ended with.
    RefillFilter(comboItems(dialog->AdvComboBox1));
    Query();
}

void TF_Money_Out::ChangeRecord()
{
    if (!CheckRight(qxMoney, Twin.changeRight)) return;
    if (!CDS_Mx.Active() || CDS_Mx.IsEmpty()) return;
    const auto text = [this](const char* field) { return CDS_Mx.FieldByName(QString::fromLatin1(field)).AsString(); };
    // The id is taken before the dialog opens because Query reloads CDS_Mx, and it is the means of
    // finding the record again.
    const qint64 id = CDS_Mx.FieldByName(QStringLiteral("id")).AsLargeInt();
    std::unique_ptr<TF_Money_OutAdd> dialog(NewMoneyEntryDialog(Twin, this));
    dialog->ShowRecord(id, text("mc"), QString::fromStdString(CDS_Mx.FieldByName(QStringLiteral("je")).AsMoney().toString(2)), text("bz"),
                       text("Personnel_Name"), text("Settlement"), text("rq"));
    if (ShowModal(*dialog) != QDialog::Accepted) return;
    RefillFilter(comboItems(dialog->AdvComboBox1));
    Query();
    // Goes back to the changed record after the reload. If its new date or name no longer fits the
    // dates and the filter, no id matches and the loop runs to the end of the list.
    for (CDS_Mx.First(); !CDS_Mx.Eof(); CDS_Mx.Next())
        if (CDS_Mx.FieldByName(QStringLiteral("id")).AsLargeInt() == id) break;
}

void TF_Money_Out::DeleteRecord()
{
    if (!CheckRight(qxMoney, Twin.deleteRight)) return;
    if (!CDS_Mx.Active() || CDS_Mx.IsEmpty()) return;
    if (ShowMessageBox({QStringLiteral("系统提示"), Twin.Text(Twin.deleteQuestion), QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    // The name and amount are kept for the log text, since they must come from the row before it
    // is removed. The log is written only after the server has deleted the record: a name 房租 with
    // amount 100 ends up as "[" label 房租 "];[" label 100 "元]" after the title.
    const QString name = CDS_Mx.FieldByName(QStringLiteral("mc")).AsString();
    const QString amount = CDS_Mx.FieldByName(QStringLiteral("je")).AsString();
    if (!Exec_SQL(QStringLiteral("delete from Fy_Sr_jl where id = ") + SqlNumber(CDS_Mx.FieldByName(QStringLiteral("id")).AsLargeInt())))
        return;
    InsertLog(Twin.Text(Twin.logTitle) + QStringLiteral("[") + Twin.Text(Twin.logName) + name + QStringLiteral("];[") +
              Twin.Text(Twin.logAmount) + amount + QStringLiteral("元]"));
    CDS_Mx.Delete();
}
