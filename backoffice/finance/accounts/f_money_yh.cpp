/*
 * Shows the money accounts in two lists, a summary per account (CDS_Hz) and a journal of movements
 * (CDS_Mx), and starts the dialogs that add or change movements. Buttons, menus, double clicks and
 * the account filter lead to the same few methods. Query fills both lists for the chosen period
 * and account, and the methods that save through a dialog call it afterwards and, apart from a
 * transfer, place the journal's cursor. Changing and deleting first pass a right check and
 * IsOwnMovement, which goes by the prefix of the movement's number.
 */
#include "backoffice/finance/accounts/f_money_yh.h"

#include "backoffice/core/operator_login.h"
#include "backoffice/core/rights.h"
#include "backoffice/finance/accounts/f_money_yh_crk.h"
#include "backoffice/finance/accounts/f_money_yh_zz.h"
#include "backoffice/finance/finance_sql.h"
#include "backoffice/finance/money_dialog_choices.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

// Points to the dialog constructed last, and is null once that one is destroyed.
TF_Money_Yh* F_Money_Yh = nullptr;

namespace {
const QString kOwnMovementsOnly = QStringLiteral("只能修改出款、入款、转账的记录，其它记录不能修改！");
}

TF_Money_Yh::TF_Money_Yh(QWidget* parent)
    : TFinanceListDialog(QStringLiteral("F_Money_Yh"), QStringLiteral("现金银行"), QStringLiteral("账户名称："),
                         QStringLiteral("账户情况汇总"), QStringLiteral("账户情况明细"), parent)
{
    F_Money_Yh = this;
    Button1 = AddToolButton(QStringLiteral("入款"), "Button1", Qt::Key_F2, [this] { Deposit(2); });
    Button2 = AddToolButton(QStringLiteral("出款"), "Button2", Qt::Key_F3, [this] { Deposit(1); });
    Button3 = AddToolButton(QStringLiteral("转账"), "Button3", Qt::Key_F4, [this] { Transfer(); });
    Button4 = AddToolButton(QStringLiteral("导出"), "Button4", Qt::Key_F5, [this] { ExportList(); });
    Button5 = AddToolButton(QStringLiteral("打印"), "Button5", Qt::Key_F6, [this] { PrintList(); });
    Button6 = AddToolButton(QStringLiteral("退出"), "Button6", 0, [this] { reject(); });
    SetColumns(DBGridEh1, {{"Settlement", QStringLiteral("账户名称"), 180}, {"je", QStringLiteral("发生金额"), 120, true}});
    SetColumns(DBGridEh2, {{"Settlement", QStringLiteral("账户名称"), 120},
                           {"rq", QStringLiteral("单据日期"), 130},
                           {"zje", QStringLiteral("发生金额"), 100, true},
                           {"dqje", QStringLiteral("当前余额"), 100, false, true},
                           {"Personnel_Name", QStringLiteral("经办人"), 80},
                           {"jrrq", QStringLiteral("发生日期"), 140},
                           {"sm", QStringLiteral("说明"), 200},
                           {"bz", QStringLiteral("备注"), 140}});
    DBGridEh2->Columns(1).SetFooter(TFooterKind::Count);

    QMenu* summary = SummaryMenu();
    connect(summary->addAction(QStringLiteral("查看账户明细")), &QAction::triggered, this, &TF_Money_Yh::ShowJournalOfAccount);
    QMenu* journal = DetailMenu();
    // The menus are filled in two rounds so that the journal's change and delete entries stand
    // between the movements and the export.
    for (QMenu* menu : {summary, journal}) {
        connect(menu->addAction(QStringLiteral("入款")), &QAction::triggered, this, [this] { Deposit(2); });
        connect(menu->addAction(QStringLiteral("出款")), &QAction::triggered, this, [this] { Deposit(1); });
        connect(menu->addAction(QStringLiteral("转账")), &QAction::triggered, this, &TF_Money_Yh::Transfer);
    }
    connect(journal->addAction(QStringLiteral("修    改")), &QAction::triggered, this, &TF_Money_Yh::ChangeMovement);
    connect(journal->addAction(QStringLiteral("删    除")), &QAction::triggered, this, &TF_Money_Yh::DeleteMovement);
    for (QMenu* menu : {summary, journal}) {
        connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TF_Money_Yh::ExportList);
        connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TF_Money_Yh::PrintList);
    }
    // A double click beside the rows brings an invalid index and is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ShowJournalOfAccount();
    });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ChangeMovement();
    });
    // The `activated` signal comes from a choice made by the user, not from setCurrentIndex, so
    // code that sets the filter has to call Query itself.
    connect(AdvComboBox1, &QComboBox::activated, this, [this] { Query(); });
    RefillAccounts();
    FinishLayout(QStringLiteral("  F2-入款 F3-出款 F4-转账 F5-导出 F6-打印 Esc-退出"));
}

TF_Money_Yh::~TF_Money_Yh()
{
    // A newer dialog may have taken over the pointer; it is cleared only while it still names this
    // one.
    if (F_Money_Yh == this) F_Money_Yh = nullptr;
}

void TF_Money_Yh::RefillAccounts()
{
    // LoadAccounts fills a combo box, so a scratch one that is never shown serves to collect the
    // names for the filter.
    QComboBox accounts;
    LoadAccounts(&accounts);
    QStringList names;
    for (int i = 0; i < accounts.count(); ++i) names << accounts.itemText(i);
    RefillFilter(names);
}

void TF_Money_Yh::Query()
{
    TCursorGuard hourglass;
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    // The journal is read only after the summary succeeded, so a failed first query does not lead
    // to a second one.
    if (Select_SQL(AccountSummarySql(from, to, Chosen()), CDS_Hz)) Select_SQL(AccountJournalSql(from, to, Chosen()), CDS_Mx);
}

void TF_Money_Yh::ShowJournalOfAccount()
{
    if (!CDS_Hz.Active() || CDS_Hz.IsEmpty()) return;
    // The account name must be read before Query refills CDS_Hz. A name the filter lacks gives -1,
    // which becomes 0, the filter's first entry.
    AdvComboBox1->setCurrentIndex(std::max(0, AdvComboBox1->findText(CDS_Hz.FieldByName(QStringLiteral("Settlement")).AsString())));
    Query();
    RzPageControl1->setCurrentIndex(1);
}

void TF_Money_Yh::MoveToNumber(const QString& number)
{
    // Walks the journal for the number. A changed movement can drop out of the list, for example
    // when its new date lies outside the period; the cursor then rests on the last row.
    for (CDS_Mx.First(); !CDS_Mx.Eof(); CDS_Mx.Next())
        if (CDS_Mx.FieldByName(QStringLiteral("T_ID")).AsString() == number) return;
    CDS_Mx.Last();
}

void TF_Money_Yh::Deposit(int tag)
{
    TF_Money_Yh_Crk dialog(tag, this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The deposit dialog can open the payment methods, so the account names may have changed while
    // it was open.
    RefillAccounts();
    // After a withdrawal as after a deposit: the lists show the movement just made.
    Query();
    CDS_Mx.Last();
}

void TF_Money_Yh::Transfer()
{
    TF_Money_Yh_Zz dialog(this);
    // The transfer dialog offers no way to edit the payment methods, so the filter needs no refill
    // here.
    if (ShowModal(dialog) == QDialog::Accepted) Query();
}

bool TF_Money_Yh::IsOwnMovement()
{
    // Needs a current row in CDS_Mx, which is why callers test for an inactive or empty journal
    // first. It shows the refusal itself, so they simply return.
    const QString number = CDS_Mx.FieldByName(QStringLiteral("T_ID")).AsString();
    if (number.startsWith(QStringLiteral("CR"), Qt::CaseInsensitive) || number.startsWith(QStringLiteral("ZZ"), Qt::CaseInsensitive))
        return true;
    ShowMessageBox({QStringLiteral("系统信息"), kOwnMovementsOnly, QMessageBox::Information});
    return false;
}

void TF_Money_Yh::ChangeMovement()
{
    if (!CheckRight(qxMoney, 9)) return;
    if (!CDS_Mx.Active() || CDS_Mx.IsEmpty() || !IsOwnMovement()) return;
    const auto text = [this](const char* field) { return CDS_Mx.FieldByName(QString::fromLatin1(field)).AsString(); };
    const QString number = text("T_ID");
    const engine::Money amount = CDS_Mx.FieldByName(QStringLiteral("zje")).AsMoney();
    // The dialogs take the amount without its sign and put the sign back when they build the
    // packet: a withdrawal of -120.5 is shown as 120.50.
    const QString shown = QString::fromStdString((amount < engine::Money() ? -amount : amount).toString(2));
    if (number.startsWith(QStringLiteral("ZZ"), Qt::CaseInsensitive)) {
        TF_Money_Yh_Zz dialog(this);
        TClientDataSet legs;
        // The two sides of a transfer are rows with the same T_ID, and the current journal row
        // gives just one account. Both are therefore read from the table.
        if (!Select_SQL(QStringLiteral("select mc, je from Xj_Yh_jl where T_ID = ") + QuotedStr(number), legs)) return;
        for (legs.First(); !legs.Eof(); legs.Next()) {
            // The negative row is the paying account and the other the receiving one: -100 on A
            // and 100 on B put A in AdvComboBox1 and B in AdvComboBox3. An account missing from
            // the list leaves its box without a choice.
            QComboBox* side = legs.FieldByName(QStringLiteral("je")).AsMoney() < engine::Money() ? dialog.AdvComboBox1 : dialog.AdvComboBox3;
            side->setCurrentIndex(side->findText(legs.FieldByName(QStringLiteral("mc")).AsString()));
        }
        dialog.AdvEdit1->setText(shown);
        dialog.AdvComboBox2->setCurrentIndex(dialog.AdvComboBox2->findText(text("Personnel_Name")));
        ShowMoneyDate(dialog.DateTimePicker1, text("rq"));
        dialog.Edit1->setText(text("bz"));
        // A filled Hint makes the packet carry this number, which marks the save as a change
        // instead of a new transfer.
        dialog.Hint = number;
        if (ShowModal(dialog) != QDialog::Accepted) return;
    } else {
        // The sign picks the dialog's kind: below zero it opens as a withdrawal (1), otherwise as
        // a deposit (2).
        TF_Money_Yh_Crk dialog(amount < engine::Money() ? 1 : 2, this);
        dialog.AdvComboBox1->setCurrentIndex(dialog.AdvComboBox1->findText(text("Settlement")));
        dialog.AdvEdit1->setText(shown);
        dialog.Edit1->setText(text("bz"));
        dialog.AdvComboBox2->setCurrentIndex(dialog.AdvComboBox2->findText(text("Personnel_Name")));
        ShowMoneyDate(dialog.DateTimePicker1, text("rq"));
        // The old amount keeps its sign, since the packet sends it beside the new signed one.
        dialog.T_je = amount;
        dialog.Hint = number;
        if (ShowModal(dialog) != QDialog::Accepted) return;
        RefillAccounts();
    }
    Query();
    // Query has reloaded the journal, so the cursor has to be brought back to the changed
    // movement.
    MoveToNumber(number);
}

void TF_Money_Yh::DeleteMovement()
{
    if (!CheckRight(qxMoney, 10)) return;
    if (!CDS_Mx.Active() || CDS_Mx.IsEmpty() || !IsOwnMovement()) return;
    // No is the default button, so a hasty Enter deletes nothing.
    if (ShowMessageBox({QStringLiteral("系统提示"), QStringLiteral("是否要删除该出入款记录?"), QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    const QString account = CDS_Mx.FieldByName(QStringLiteral("Settlement")).AsString();
    const QString amount = CDS_Mx.FieldByName(QStringLiteral("zje")).AsString();
    // Deleting by number removes all rows that share it, so both sides of a transfer go together.
    // If the statement fails, neither the log entry nor the removal from the list follows.
    if (!Exec_SQL(QStringLiteral("delete from Xj_Yh_jl where T_ID = ") + QuotedStr(CDS_Mx.FieldByName(QStringLiteral("T_ID")).AsString())))
        return;
    InsertLog(QStringLiteral("删除出入款:[账户名称") + account + QStringLiteral("];[金额") + amount + QStringLiteral("元]"));
    CDS_Mx.Delete();
}
