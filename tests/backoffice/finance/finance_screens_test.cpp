// The finance screens driven as a clerk drives them, against a real server: an expense entered,
// moved to another account and deleted with the balances after each step; the income twin's own
// texts; a withdrawal shown at once, changed and deleted; the profit statement opened, queried and
// exported; the business history's counterpart picker.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "backoffice/finance/money_accounts_seed.h"

#include "backoffice/finance/accounts/f_money_yh.h"
#include "backoffice/finance/accounts/f_money_yh_crk.h"
#include "backoffice/finance/expenses/f_money_out.h"
#include "backoffice/finance/expenses/f_money_outadd.h"
#include "backoffice/finance/history/f_zhcx.h"
#include "backoffice/finance/profit/f_money_jyqk.h"
#include "backoffice/finance/profit/f_money_mx.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/excel/excel_workbook.h"
#include "common/grid/db_grid_eh.h"
#include "support/case_names.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace backoffice_testing;

namespace {

class FinanceScreens : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // Two expense names and one income name let a test see whether a screen offers its own
        // kind alone: the income list's name combo ends up with 所有 and 利息, two entries.
        sql(std::string(kCashAndBankSql) + kHandlerSql +
            "insert into Fy_Sr (mc, zt) values ('房租', '费用'), ('水电', '费用'), ('利息', '收入');");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no screen is driven
        // when this server call fails.
        ASSERT_TRUE(CallServer([](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, U_Name, sGUID, 61); }));
    }
    std::string balances()
    {
        // Gives text such as "现金:879.50 银行:0.00". printf fixes two decimals, so whole and broken
        // amounts read alike; the inner select drops other accounts and orders by id, which the
        // fixed order in the expected strings relies on.
        return value("select group_concat(Settlement || ':' || printf('%.2f', dqje), ' ') from (select * from Settlement "
                     "where Settlement in ('现金', '银行') order by id)");
    }
    // Picks an entry by its text, as a person would. A failed assertion leaves this helper and not
    // the calling test, so the caller's next steps still run.
    static void choose(QComboBox* combo, const char* text)
    {
        const int at = combo->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0) << text;
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user;
        // without this line a slot tied to that signal would not run.
        emit combo->activated(at);
    }
    // The screen as a person sees it, kept for a look afterwards.
    static void keepShot(QWidget* w, const char* name)
    {
        // Saving a pixmap does not create missing folders, hence the mkpath. Neither result is
        // checked, so a shot that cannot be written does not fail the test.
        QDir().mkpath(QStringLiteral("/tmp/finance-shots"));
        w->grab().save(QStringLiteral("/tmp/finance-shots/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    // Triggers the first action whose text equals the given one, without opening the menu, so
    // there is no popup to serve. A missing item is recorded as a failure and the test goes on.
    static void runMenuItem(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << text.toStdString();
    }
};

// One expense of 120.50 passes through three states: paid from 现金, paid from 银行, gone. The
// balances are read from the database after each, so a change that charges the new account without
// giving the old one its money back shows up.
TEST_F(FinanceScreens, AnExpenseEnteredMovedToTheBankAndDeletedKeepsTheBalances)
{
    TF_Money_Out list;
    list.show();
    {
        // The step is registered before the key press because the dialog is answered while
        // keyClick is still running; done() right after it proves that the dialog opened. The
        // block ends this handler's life before another one is made.
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_Money_OutAdd"), [](QDialog* d) {
            // The cast is unchecked, so the name in the step above has to belong to this dialog
            // class.
            auto* w = static_cast<TF_Money_OutAdd*>(d);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("添加支出费用"));
            choose(w->AdvComboBox1, "房租");
            Retype(w->AdvEdit1, QStringLiteral("120.5"));
            choose(w->AdvComboBox2, "张丽");
            choose(w->AdvComboBox3, "现金");
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        });
        QTest::keyClick(&list, Qt::Key_F2);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
    }
    // 1000.00 - 120.50 = 879.50, with 银行 untouched.
    EXPECT_EQ(balances(), "现金:879.50 银行:0.00");
    ASSERT_EQ(list.CDS_Mx.RecordCount(), 1);
    // With a single expense entered, the summary's sum has to be that amount itself.
    EXPECT_EQ(list.CDS_Hz.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromDouble(120.5));
    list.RzPageControl1->setCurrentIndex(1);
    keepShot(&list, "expenses");
    // The combo remembers its choices for the next record.
    {
        // A new dialog that is never shown already has the choices after its constructor, so they
        // must outlive the dialog in which they were made.
        TF_Money_OutAdd next;
        EXPECT_EQ(next.AdvComboBox3->currentText(), QStringLiteral("现金"));
        EXPECT_EQ(next.AdvComboBox1->currentText(), QStringLiteral("房租"));
    }

    {
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_Money_OutAdd"), [](QDialog* d) {
            auto* w = static_cast<TF_Money_OutAdd*>(d);
            // The same class serves for adding and for changing; the title tells the two apart.
            // The amount typed as 120.5 comes back with two decimals.
            EXPECT_EQ(w->windowTitle(), QStringLiteral("修改费用支出"));
            EXPECT_EQ(w->AdvEdit1->text(), QStringLiteral("120.50"));
            choose(w->AdvComboBox3, "银行");
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        });
        // The list holds one record, so no row has to be picked first.
        list.ChangeRecord();
        ASSERT_TRUE(ui.done());
    }
    // 879.50 + 120.50 = 1000.00 in 现金 and 0.00 - 120.50 = -120.50 in 银行. An account may go below
    // zero; the change is not refused for it.
    EXPECT_EQ(balances(), "现金:1000.00 银行:-120.50");
    EXPECT_EQ(list.CDS_Mx.FieldByName(QStringLiteral("Settlement")).AsString(), QStringLiteral("银行"));

    {
        TScriptedUiHandler ui;
        // The deletion asks first, so the answer has to be queued before the menu item is
        // triggered.
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该费用支出记录?")).answer(QMessageBox::Yes);
        runMenuItem(list.DetailMenu(), QStringLiteral("删除支出"));
        ASSERT_TRUE(ui.done());
    }
    EXPECT_EQ(balances(), "现金:1000.00 银行:0.00");
    EXPECT_TRUE(list.CDS_Mx.IsEmpty());
    // The highest rowid is the latest log entry. The log writes the amount as 120.5, without the
    // trailing zero that the dialog shows.
    EXPECT_EQ(value("select Content from UseLog order by rowid desc limit 1"), "删除费用支出:[费用名称房租];[付款金额120.5元]");
}

// Save() asks for the name before the way of receipt, so the test leaves one of them empty at a
// time to reach each message. The amount is empty throughout: neither check minds it, and 0.00 is
// stored.
TEST_F(FinanceScreens, TheIncomeTwinHasItsOwnTextsAndAnEmptiedAmountStoresZero)
{
    TF_Money_In list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("其它收入"));
    EXPECT_EQ(list.RzPageControl1->tabText(0), QStringLiteral("收入汇总"));
    EXPECT_EQ(list.RzPageControl1->tabText(1), QStringLiteral("收入明细"));
    EXPECT_EQ(list.Button1->text(), QStringLiteral("添加收入"));
    // The seeded 房租 and 水电 are expenses and stay out of this combo.
    EXPECT_EQ(list.AdvComboBox1->count(), 2); // 所有, 利息

    TF_Money_InAdd dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("添加其它收入"));
    // Index -1 means no choice, whatever the constructor preselected.
    dialog.AdvComboBox1->setCurrentIndex(-1);
    Retype(dialog.AdvEdit1, QString());
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("收入名称不能为空，请选择！"));
        dialog.Save();
        ASSERT_TRUE(ui.done());
    }
    // After the message the focus stands on the field that has to be filled.
    EXPECT_EQ(FocusName(&dialog), QStringLiteral("AdvComboBox1"));
    choose(dialog.AdvComboBox1, "利息");
    choose(dialog.AdvComboBox2, "张丽");
    // With the name chosen, Save() gets past its first check and stops at this field.
    dialog.AdvComboBox3->setCurrentIndex(-1);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("收款方式不能为空，请选择！"));
        dialog.Save();
        ASSERT_TRUE(ui.done());
    }
    choose(dialog.AdvComboBox3, "银行");
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // zt is 1 for an income; the statement test below writes 0 for an expense.
    EXPECT_EQ(value("select printf('%.2f', je) || '|' || zt || '|' || Settlement from Fy_Sr_jl"), "0.00|1|银行");
}

// The withdrawal is 50, then 70, then gone. The balances show that a change replaces the old
// amount: 1000 - 70 = 930, where booking the new amount on top of the old would leave 950 - 70 =
// 880.
TEST_F(FinanceScreens, AWithdrawalIsListedAtOnceChangedAndDeleted)
{
    TF_Money_Yh screen;
    screen.show();
    {
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_Money_Yh_Crk"), [](QDialog* d) {
            auto* w = static_cast<TF_Money_Yh_Crk*>(d);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("出款"));
            choose(w->AdvComboBox1, "现金");
            Retype(w->AdvEdit1, QStringLiteral("50"));
            choose(w->AdvComboBox2, "张丽");
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        });
        QTest::keyClick(&screen, Qt::Key_F3);
        ASSERT_TRUE(ui.done());
    }
    EXPECT_EQ(balances(), "现金:950.00 银行:0.00");
    // The journal shows the withdrawal without another query: it is its last row.
    ASSERT_TRUE(screen.CDS_Mx.Active());
    // Nothing moves the cursor before this read, so the new row must already be the current one.
    EXPECT_EQ(screen.CDS_Mx.FieldByName(QStringLiteral("sm")).AsString(), QStringLiteral("现金出款"));
    // Money leaving an account is negative in the journal, although 50 was typed.
    EXPECT_EQ(screen.CDS_Mx.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromUnits(-50));
    keepShot(&screen, "cash_bank");

    {
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_Money_Yh_Crk"), [](QDialog* d) {
            auto* w = static_cast<TF_Money_Yh_Crk*>(d);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("出款"));
            // The dialog turns the journal's -50 back into the positive amount the clerk entered.
            EXPECT_EQ(w->AdvEdit1->text(), QStringLiteral("50.00"));
            Retype(w->AdvEdit1, QStringLiteral("70"));
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        });
        screen.ChangeMovement();
        ASSERT_TRUE(ui.done());
    }
    // 950 + 50 - 70 = 930: the old amount is given back before the new one is taken.
    EXPECT_EQ(balances(), "现金:930.00 银行:0.00");
    EXPECT_EQ(screen.CDS_Mx.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromUnits(-70));

    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该出入款记录?")).answer(QMessageBox::Yes);
        screen.DeleteMovement();
        ASSERT_TRUE(ui.done());
    }
    // 930 + 70 = 1000, the balance before the withdrawal.
    EXPECT_EQ(balances(), "现金:1000.00 银行:0.00");

    // The opening row is no movement of this screen's.
    screen.Query();
    screen.CDS_Mx.First();
    // An ASSERT, because on a row that may be changed the call below would open its dialog, for
    // which the script has no step.
    ASSERT_EQ(screen.CDS_Mx.FieldByName(QStringLiteral("sm")).AsString(), QStringLiteral("期初建账"));
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("只能修改出款、入款、转账的记录，其它记录不能修改！"));
        screen.ChangeMovement();
        ASSERT_TRUE(ui.done());
    }
}

// LineText(n) gives a line as name;all time;month;day. An income in November and an expense in
// December make these columns differ, so mixed-up periods cannot pass. The export is then read
// back from the file and compared with the lines on the screen.
TEST_F(FinanceScreens, TheStatementOpensWithAllTimeQueriesTheMonthAndDayAndExportsAWorkbook)
{
    // Over all time the profit is 1600 - 80 = 1520.
    sql("insert into Fy_Sr_jl (mc, je, rq, Settlement, zt) values ('房租', 80, '2026-12-10', '现金', 0), ('利息', 1600, '2026-11-02', '银行', 1)");
    TF_Money_Jyqk statement;
    // Before the first query the all-time column is already worked out, while month and day stand
    // at zero.
    EXPECT_EQ(statement.LineText(15), QStringLiteral("利润;￥1520.00;￥0.00;￥0.00"));
    EXPECT_EQ(statement.LineText(14), QStringLiteral("费用支出;￥80.00;￥0.00;￥0.00"));
    statement.DateTimePicker1->setDate(QDate(2026, 12, 10));
    QTest::mouseClick(statement.Button1, Qt::LeftButton);
    // 10 December has the expense and no income, so month and day both give 0 - 80 = -80.
    EXPECT_EQ(statement.LineText(15), QStringLiteral("利润;￥1520.00;￥-80.00;￥-80.00"));
    EXPECT_EQ(statement.LineText(0), QStringLiteral("收入类;￥1600.00;￥0.00;￥0.00"));
    statement.show();
    keepShot(&statement, "profit_statement");

    QString written;
    // This opener keeps the path, so that the workbook can be read back, and starts no program.
    // Returning true tells the screen that the file was opened.
    TF_Money_Jyqk::SetWorkbookOpener([&](const QString& path) {
        written = path;
        return true;
    });
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("提示"), QStringLiteral("数据导出完成!"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("导出完成！"));
        QTest::mouseClick(statement.Button2, Qt::LeftButton);
        ASSERT_TRUE(ui.done());
    }
    // The setting is static while the lambda refers to the local variable above, so it is taken
    // out once the export is done.
    TF_Money_Jyqk::SetWorkbookOpener({});
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(written)) << book.errorString().toStdString();
    EXPECT_EQ(book.cell(1, 1), QStringLiteral("科目名称"));
    EXPECT_EQ(book.cell(1, 3), QStringLiteral("当月发生金额"));
    // One title row and the sixteen lines LineText(0) to LineText(15), which puts the profit in
    // row 17.
    EXPECT_EQ(book.lastRow(), 17);
    EXPECT_EQ(book.cell(17, 1) + book.cell(17, 2) + book.cell(17, 3), QStringLiteral("利润￥1520.00￥-80.00"));
    EXPECT_EQ(book.cell(1, 4), QString()); // the day column is not exported
    QFile::remove(written);

    // An opener that returns false stands for a machine without the program: the screen then shows
    // this one message and not the two above.
    TF_Money_Jyqk::SetWorkbookOpener([](const QString&) { return false; });
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("您没有安装Excell,不能进行导入操作"));
        statement.Export();
        ASSERT_TRUE(ui.done());
    }
    TF_Money_Jyqk::SetWorkbookOpener({});
}

TEST_F(FinanceScreens, TheHistorysBranchListIsLabelledWithTheBranchName)
{
    TFzhcx screen;
    QStringList labels;
    // Going through all labels below the screen, not one member, catches the unwanted wording
    // wherever it stands.
    for (QLabel* label : screen.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("分店名称："))) << labels.join(" ").toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("所属分店：")));
}

// Return in the box resolves the typed text: a single match is taken and queried at once, while
// several are left to the picker.
TEST_F(FinanceScreens, TheHistorysPickerTakesTheOneCounterpartTypedAndQueries)
{
    // The member's telephone begins with 1391111, and bbl is the short name of both a supplier and
    // a customer.
    sql("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_State) values ('M7', '李娜', 'ln', '13911112222', 0);"
        "insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Stop) values ('G1', '宝宝乐', 'bbl', 0);"
        "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Stop) values ('K1', '宝宝乐', 'bbl', 0);");
    TFzhcx screen;
    screen.show();
    Retype(screen.PartnerBox, QStringLiteral("1391111"));
    QTest::keyClick(screen.PartnerBox, Qt::Key_Return);
    EXPECT_EQ(screen.PartnerBox->text(), QStringLiteral("李娜"));
    EXPECT_TRUE(screen.CDS_Zhcx.Active()); // taking the counterpart ran the query

    // Two counterparts of one name: the picker shows both.
    Retype(screen.PartnerBox, QStringLiteral("bbl"));
    QTest::keyClick(screen.PartnerBox, Qt::Key_Return);
    EXPECT_TRUE(screen.PartnerPicker->isVisible());
    // Supplier G1 and customer K1; the member has a different short name.
    EXPECT_EQ(screen.PartnerPicker->CDS_kh.RecordCount(), 2);
    keepShot(&screen, "business_history");
}

// One picker is driven through the whole test, so each step starts from the list that the step
// before it left.
TEST_F(FinanceScreens, TheHistorysPickerListsTheCounterpartsOfTheChosenTypeAndItsKeysChooseAndClose)
{
    // 母婴店 hangs below 批发客户 through Father_Num 00000002. The supplier type 奶粉厂家 has that same code
    // 00000002, so a list chosen by code alone would mix customers and suppliers. K4 is stopped,
    // and G2 carries the code 00000001, above the named types.
    sql("insert into Customer_Type (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '批发客户'),"
        "(3, '00000002', '00000003', '母婴店'), (4, '00000001', '00000004', '零售客户');"
        "insert into Provide_Type (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉厂家');"
        "insert into CustomerBasic (C_ID, C_Name, C_Type, C_Stop) values ('K1', '王府井批发', '00000002', 0),"
        "('K2', '贝贝母婴', '00000003', 0), ('K3', '散客张', '00000004', 0), ('K4', '停用客户', '00000004', -1);"
        "insert into ProvideBasic (Provide_id, Provide_Name, P_Type, Provide_Stop) values ('G1', '飞鹤奶粉', '00000002', 0),"
        "('G2', '杂货批发', '00000001', 0);"
        "insert into Member (M_ID, M_Name, M_State) values ('M7', '李娜', 0);");
    TFzhcx screen;
    screen.show();
    // Keyboard focus goes with the active window, and the focusWidget() check near the end depends
    // on it.
    QApplication::setActiveWindow(&screen);
    QTest::mouseClick(screen.PartnerButton, Qt::LeftButton);
    TPartnerQuickPicker* picker = screen.PartnerPicker;
    ASSERT_TRUE(picker->isVisible());
    QTreeWidget* tree = picker->RzTreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("所有客户"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("所有供货商"));
    // The search is recursive because the types sit below the two roots; a missing caption gives
    // null.
    const auto node = [&](const char* caption) {
        const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto click = [&](const char* caption) {
        QTreeWidgetItem* item = node(caption);
        ASSERT_NE(item, nullptr) << caption;
        // visualItemRect is in viewport coordinates, so the item has to be in view for the click
        // to hit it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    // What the list shows, as kind:name, sorted.
    const auto listed = [&] {
        // This walks the picker's own data set and so moves its cursor. First() puts it back on
        // the top row, because Enter in the list later takes the current row.
        QStringList rows;
        for (picker->CDS_kh.First(); !picker->CDS_kh.Eof(); picker->CDS_kh.Next())
            rows << picker->CDS_kh.FieldByName(QStringLiteral("lx")).AsString() + QLatin1Char(':') +
                        picker->CDS_kh.FieldByName(QStringLiteral("mc")).AsString();
        rows.sort();
        picker->CDS_kh.First();
        return rows;
    };
    // Expected rows get the same sort as listed(), so the order in which they are written does not
    // matter.
    const auto sortedList = [](QStringList rows) {
        rows.sort();
        return rows;
    };
    // The expected count comes from the database and not from a fixed number, so rows already in
    // the session are counted too.
    EXPECT_EQ(picker->CDS_kh.RecordCount(), std::stoi(value("select (select count(*) from CustomerBasic where C_Stop = 0) + "
                                                             "(select count(*) from ProvideBasic where Provide_Stop = 0) + "
                                                             "(select count(*) from Member where M_State = 0)")));

    // A type lists its own counterparts and those of the types below it; the stopped one stays out.
    click("批发客户");
    // K1 has the clicked type itself and K2 the type below it; K3, of the neighbouring type, stays
    // out.
    EXPECT_EQ(listed(), sortedList({QStringLiteral("客户:王府井批发"), QStringLiteral("客户:贝贝母婴")}));
    keepShot(&screen, "business_history_picker");
    click("零售客户");
    // K4 has this type as well, but its C_Stop is -1.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("客户:散客张")});
    click("奶粉厂家");
    // Customer K1 has the same type code and must not appear on the supplier side.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("供货商:飞鹤奶粉")});
    // A root lists every counterpart of its own side.
    click("所有供货商");
    EXPECT_EQ(picker->CDS_kh.RecordCount(), std::stoi(value("select count(*) from ProvideBasic where Provide_Stop = 0")));
    // Filtering by the kind drops nothing, so no row of the other kinds is listed.
    EXPECT_TRUE(listed().filter(QStringLiteral("供货商:")).size() == listed().size());
    click("所有客户");
    EXPECT_EQ(picker->CDS_kh.RecordCount(), std::stoi(value("select count(*) from CustomerBasic where C_Stop = 0")));
    EXPECT_TRUE(listed().filter(QStringLiteral("客户:")).size() == listed().size());

    // Enter on a node lists its counterparts; Enter in the list takes the row and queries.
    tree->setFocus();
    // The click before left all customers in the list, so Enter has to narrow it again.
    tree->setCurrentItem(node("零售客户"));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("客户:散客张")});
    picker->DBGridEh1->setFocus();
    QTest::keyClick(picker->DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(screen.PartnerBox->text(), QStringLiteral("散客张"));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(screen.CDS_Zhcx.Active());

    // Esc closes the open picker and keeps the screen; the next Esc closes the screen.
    QTest::mouseClick(screen.PartnerButton, Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    // The key goes to the grid inside the picker. Closing puts the focus back in the box, from
    // where the next Esc reaches the screen.
    QTest::keyClick(picker->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), screen.PartnerBox);
    QTest::keyClick(screen.PartnerBox, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

// --- money columns ------------------------------------------------------------------------------------

// Whole amounts come back from sums and unions as whole numbers; the lists show every amount with two
// decimals all the same.
struct MoneyColumnCase {
    // Also becomes the name of the test through NamedBy; GoogleTest wants these names unique
    // within the suite.
    const char* what;
    // Builds the screen with its rows loaded and hands out the grid to look at. The grid belongs
    // to the screen, so it may be used while the returned pointer lives.
    std::function<std::unique_ptr<QWidget>(TDBGridEh*& grid)> open;
    const char* keyField; // the row: its cell in this column...
    const char* key;      // ...shows this
    const char* field;
    const char* cell;     // the amount as the grid shows it
    const char* footer;   // its sum footer; nullptr when the column has none
};

// GoogleTest picks this up for its messages; without it the parameter would be printed as raw
// bytes.
void PrintTo(const MoneyColumnCase& c, std::ostream* os) { *os << c.what; }

// Opens a list and queries December 2026. TList has to have the date pickers, the query button and
// both grids under these names. The widget stays at its heap address when the pointer is returned,
// so the grid handed out remains valid.
template <class TList>
std::unique_ptr<QWidget> OpenDecemberList(TDBGridEh*& grid, bool detail)
{
    auto list = std::make_unique<TList>();
    list->DateTimePicker1->setDate(QDate(2026, 12, 1));
    list->DateTimePicker2->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(list->QueryButton, Qt::LeftButton);
    grid = detail ? list->DBGridEh2 : list->DBGridEh1;
    return list;
}

class FinanceMoneyColumns : public FinanceScreens, public ::testing::WithParamInterface<MoneyColumnCase> {
protected:
    // Reads the text the model displays, not the field's value, since the decimals are what is
    // tested. The first matching row wins: the opening-balance case looks for 银行 in the journal
    // and expects its 0.00 row, ahead of the 950.00 income.
    static QString shownCell(TDBGridEh* grid, const char* keyField, const char* key, const char* field)
    {
        const int keyColumn = grid->ColumnOfField(QString::fromLatin1(keyField)), column = grid->ColumnOfField(QString::fromLatin1(field));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, keyColumn).data().toString() == QString::fromUtf8(key))
                return grid->model()->index(row, column).data().toString();
        // No expected cell reads like this, so a missing row fails with a telling message.
        return QStringLiteral("(no row)");
    }
};

TEST_P(FinanceMoneyColumns, ShowTwoDecimals)
{
    // These rows bypass the screens, so the balances are set by hand: 1000 - 950 = 50 for 现金 and 0
    // + 950 for 银行, together the 1000.00 of the summary's footer. The stock gain is worth 95 * 10
    // = 950 at its price, against 900 at its cost.
    sql("insert into Fy_Sr_jl (mc, je, rq, Settlement, zt, dqje, Personnel_Name) values "
        "('房租', 950, '2026-12-10', '现金', 0, 50, '张丽'), ('利息', 950, '2026-12-10', '银行', 1, 950, '张丽');"
        "update Settlement set dqje = 50 where Settlement = '现金'; update Settlement set dqje = 950 where Settlement = '银行';"
        "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, Sl, Cb, Date_Time) values "
        "('BY9', 10, '商品报溢', 'P1', '主仓库', 95, 10, 90, '2026-12-10 13:00:00');");
    const MoneyColumnCase& c = GetParam();
    TDBGridEh* grid = nullptr;
    const std::unique_ptr<QWidget> screen = c.open(grid);
    // Stops here if the opener left the grid unset, since the next line uses it.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(shownCell(grid, c.keyField, c.key, c.field), QString::fromUtf8(c.cell));
    if (c.footer) {
        EXPECT_EQ(grid->Model()->FooterText(grid->ColumnOfField(QString::fromLatin1(c.field))), QString::fromUtf8(c.footer));
    }
}

// In the journal the 950 paid out and the 950 received cancel out, so the amount footer shows the
// opening 1000.00. Balances have no sum footer and pass nullptr.
INSTANTIATE_TEST_SUITE_P(
    Lists, FinanceMoneyColumns,
    ::testing::Values(
        MoneyColumnCase{"expense summary", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_Out>(g, false); }, "mc", "房租", "zje", "950.00",
                        "950.00"},
        MoneyColumnCase{"expense detail", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_Out>(g, true); }, "mc", "房租", "je", "950.00",
                        "950.00"},
        MoneyColumnCase{"income summary", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_In>(g, false); }, "mc", "利息", "zje", "950.00",
                        "950.00"},
        MoneyColumnCase{"account summary", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_Yh>(g, false); }, "Settlement", "现金", "je",
                        "50.00", "1000.00"},
        MoneyColumnCase{"account journal amount", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_Yh>(g, true); }, "sm", "其它收入", "zje",
                        "950.00", "1000.00"},
        MoneyColumnCase{"account journal balance", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_Yh>(g, true); }, "sm", "其它收入", "dqje",
                        "950.00", nullptr},
        MoneyColumnCase{"account opening balance", [](TDBGridEh*& g) { return OpenDecemberList<TF_Money_Yh>(g, true); }, "Settlement", "银行",
                        "zje", "0.00", nullptr},
        MoneyColumnCase{"profit detail",
                        [](TDBGridEh*& g) {
                            auto detail = std::make_unique<TF_Money_Mx>(3, QDate(2026, 12, 10));
                            g = detail->DBGridEh1;
                            // The grid is read before this move, which leaves detail empty.
                            return std::unique_ptr<QWidget>(std::move(detail));
                        },
                        "id", "BY9", "je", "950.00", "950.00"}),
    testing_support::NamedBy<&MoneyColumnCase::what>());

} // namespace
