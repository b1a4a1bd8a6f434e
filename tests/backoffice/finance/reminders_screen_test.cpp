// The reminders window against the real server with today fixed: the due-date choices, inactive
// customers by days and by total, stock limits, expiry boundaries, solar and lunar birthdays with
// windows over New Year and over the lunar new year, the numbers handed to the mass text messages,
// and the start-up timer that opens the window.
#include "backoffice/finance/finance_fixture.h"

#include "backoffice/core/main_window.h"
#include "backoffice/core/startup_timers.h"
#include "backoffice/finance/reminders/f_remind.h"
#include "backoffice/members/sms/f_sms.h"
#include "common/calendar/lunar_calendar.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "support/case_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using backoffice_testing::FinanceSession;

const QDate kToday(2026, 3, 10);

class Reminders : public FinanceSession {
public:
    void SetUp() override
    {
        FinanceSession::SetUp();
        today = kToday;
        // The hook reads the today member at each call and not a copy, so a test can move the date
        // after SetUp, as the birthday cases do. It also holds a pointer to this fixture, which is
        // why TearDown has to clear it.
        SetSelectDateTodayForTests([this] { return today; });
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ('P1', '婴儿奶粉', '罐', '00000001'), "
            "('P2', '婴儿湿巾', '包', '00000001')");
        sql("delete from CustomerBasic"); // the account set's walk-in customer has never bought either
    }
    void TearDown() override
    {
        // The window goes first, while the fixed date and the session it was opened with are still
        // there.
        window.reset();
        SetSelectDateTodayForTests({});
        FinanceSession::TearDown();
    }
    // Opening already fills grids: some tests read the rows right after it without a click. Rows a
    // test expects must therefore be written before this call.
    void open()
    {
        window = std::make_unique<TF_Remind>();
        window->show();
    }
    void customer(const std::string& id, const std::string& tel, int stop = 0)
    {
        sql("insert into CustomerBasic (C_ID, C_Name, C_Tel, C_Stop) values ('" + id + "', '客户" + id + "', '" + tel + "', " +
            std::to_string(stop) + ")");
    }
    // A sales-side document of a customer: kind, date, due, owed.
    void owed(const std::string& id, const std::string& customer, int kind, const std::string& date, const char* due, double ys, double ss)
    {
        // The due argument keeps two kinds of missing date apart: nullptr writes SQL null, while
        // "" writes an empty text. Discount and yfk_je are always 0, so the open debt is ys - ss
        // unless a test updates the row.
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, HK_Date_Time) values ('" + id + "', " +
            std::to_string(kind) + ", '" + date + "', '" + customer + "', '客户" + customer + "', " + std::to_string(ys) + ", " +
            std::to_string(ss) + ", 0, 0, " + (due ? "'" + std::string(due) + "'" : std::string("null")) + ")");
    }
    // birState 0 goes with a solar birthday and 1 with a lunar one, both written as month-day text
    // without a year.
    void member(const std::string& id, int birState, const std::string& birthday, const std::string& tel = "")
    {
        sql("insert into Member (M_ID, M_Name, M_Type, BirState, M_Birthday, M_Tel) values ('" + id + "', '会员" + id + "', '普通会员', " +
            std::to_string(birState) + ", '" + birthday + "', '" + tel + "')");
    }
    // Walks the data set's own cursor and leaves it on the first row. The result is sorted as
    // text, so expected lists must be in text order too: XS-in10 comes before XS-in3. Row order
    // has to be tested in another way.
    static QStringList column(TClientDataSet& data, const char* field)
    {
        QStringList out;
        for (data.First(); !data.Eof(); data.Next()) out << data.FieldByName(QString::fromLatin1(field)).AsString();
        data.First();
        out.sort();
        return out;
    }
    QDate today;
    std::unique_ptr<TF_Remind> window;
};

// --- repayments -----------------------------------------------------------------------------------------

struct RepaymentCase {
    std::string what;
    int radio; // 1..4
    // Matters only for choice 4; the other choices leave the box disabled.
    QString days;
    QStringList listed;
};

class RepaymentReminders : public Reminders, public ::testing::WithParamInterface<RepaymentCase> {};

TEST_P(RepaymentReminders, TheDueDateChoiceSelectsTheOpenDocuments)
{
    const RepaymentCase& c = GetParam();
    customer("K01", "13900000001");
    // Partly paid: 60 of the 100 is still open, so it counts as a debt due today.
    owed("XS-today", "K01", 1, "2026-03-01", "2026-03-10", 100, 40);
    // The due date carries a time of day, and the document is overdue all the same.
    owed("XS-overdue", "K01", 1, "2026-02-01", "2026-03-09 18:00", 100, 0);
    // Kind 4 is listed like kind 1 when money is open.
    owed("XS-in3", "K01", 4, "2026-03-05", "2026-03-13", 80, 0);
    owed("XS-in10", "K01", 1, "2026-03-05", "2026-03-20", 80, 0);
    // An empty text sorts before any date, so this one counts as overdue. The null in the next row
    // matches no date comparison and shows up only when all open documents are listed.
    owed("XS-emptydue", "K01", 1, "2026-03-05", "", 30, 0);
    owed("XS-nodue", "K01", 1, "2026-03-05", nullptr, 30, 0);
    owed("XS-paid", "K01", 1, "2026-03-05", "2026-03-10", 30, 30);
    // Due today but with a negative amount, so no choice lists it as a debt.
    owed("XT-return", "K01", 2, "2026-03-05", "2026-03-10", -30, 0);
    open();
    QRadioButton* radios[] = {window->RadioButton1, window->RadioButton2, window->RadioButton3, window->RadioButton4};
    // The days are entered before the choice is clicked, so the query run by the click finds them.
    window->AdvEdit1->setText(c.days);
    radios[c.radio - 1]->click();
    EXPECT_EQ(window->AdvEdit1->isEnabled(), c.radio == 4);
    EXPECT_EQ(column(window->CDS_Khhk, "id"), c.listed);
}

// The day window starts after today and includes its last day. From 10 March, five days reach the
// 15th and take in the 13th but not today; ten days reach the 20th and take in XS-in10. Zero days,
// or an empty box, leave no day at all.
INSTANTIATE_TEST_SUITE_P(
    Choices, RepaymentReminders,
    ::testing::Values(RepaymentCase{"due today", 1, "", {"XS-today"}},
                      RepaymentCase{"overdue including an empty due date", 2, "", {"XS-emptydue", "XS-overdue"}},
                      RepaymentCase{"all open documents", 3, "", {"XS-emptydue", "XS-in10", "XS-in3", "XS-nodue", "XS-overdue", "XS-today"}},
                      RepaymentCase{"due within five days after today", 4, "5", {"XS-in3"}},
                      RepaymentCase{"due within ten days includes the tenth", 4, "10", {"XS-in10", "XS-in3"}},
                      RepaymentCase{"within zero days is empty", 4, "0", {}},
                      RepaymentCase{"an empty days box counts zero", 4, "", {}}),
    testing_support::NamedBy<&RepaymentCase::what>());

TEST_F(Reminders, TheRepaymentOwedIsTheDocumentsOpenDebt)
{
    customer("K01", "13900000001");
    owed("XS-today", "K01", 1, "2026-03-01", "2026-03-10", 100, 40);
    open();
    // No choice is clicked here: the window opens with the document due today already listed. The
    // ASSERT stops the test before fields are read from an empty set.
    ASSERT_EQ(window->CDS_Khhk.RecordCount(), 1);
    // 100 due less 40 paid leaves 60.
    EXPECT_DOUBLE_EQ(window->CDS_Khhk.FieldByName(QStringLiteral("qk")).AsFloat(), 60);
    // The document row holds no telephone, so the number has to come from the customer's own
    // record.
    EXPECT_EQ(window->CDS_Khhk.FieldByName(QStringLiteral("C_Tel")).AsString(), QStringLiteral("13900000001"));
}

// --- inactive customers -------------------------------------------------------------------------------------

struct CustomerSalesCase {
    std::string what;
    bool byDays;
    QString days;
    bool byAmount;
    QString amount;
    // Expected customer ids in text order, because column() sorts them.
    QStringList listed;
};

class CustomerSalesReminders : public Reminders, public ::testing::WithParamInterface<CustomerSalesCase> {};

TEST_P(CustomerSalesReminders, IdleAndSmallCustomers)
{
    const CustomerSalesCase& c = GetParam();
    customer("K01", "1");
    customer("K02", "2");
    customer("K03", "3");
    customer("K04", "4", 1); // stopped: never listed
    // K01 has bought for 500 in all, last on 2 January, 67 days before today. K02 has bought for
    // 50, yesterday. K03 has no documents, which makes it idle for any number of days and gives it
    // a total below any positive amount.
    owed("A1", "K01", 1, "2026-01-01 10:00", "", 300, 300);
    owed("A2", "K01", 1, "2026-01-02", "", 200, 200);
    owed("B1", "K02", 1, "2026-03-09 09:00:00", "", 50, 50);
    open();
    window->CheckBox2->setChecked(c.byDays);
    window->AdvEdit2->setText(c.days);
    window->CheckBox3->setChecked(c.byAmount);
    window->AdvEdit3->setText(c.amount);
    // The boxes and numbers are set first; the button then runs the query with all of them.
    window->Button3->click();
    EXPECT_EQ(column(window->CDS_Khxs, "C_ID"), c.listed);
}

// A customer is idle when more days have passed than the number given. K02 bought one day ago: 1
// is not more than 1, so one day leaves it out, while an empty box counts 0 and lists it. The
// amount works the same way at its edge: K02's total of 50 is not less than 50. With both boxes
// ticked a customer must meet both conditions, which leaves K03.
INSTANTIATE_TEST_SUITE_P(
    Conditions, CustomerSalesReminders,
    ::testing::Values(CustomerSalesCase{"no condition lists every active customer", false, "", false, "", {"K01", "K02", "K03"}},
                      CustomerSalesCase{"idle for thirty days or never bought", true, "30", false, "", {"K01", "K03"}},
                      CustomerSalesCase{"idle day counted on the date alone", true, "1", false, "", {"K01", "K03"}},
                      CustomerSalesCase{"an empty days box counts zero", true, "", false, "", {"K01", "K02", "K03"}},
                      CustomerSalesCase{"bought less than one hundred", false, "", true, "100", {"K02", "K03"}},
                      CustomerSalesCase{"a total equal to the amount is not less", false, "", true, "50", {"K03"}},
                      CustomerSalesCase{"both conditions together", true, "30", true, "100", {"K03"}}),
    testing_support::NamedBy<&CustomerSalesCase::what>());

TEST_F(Reminders, ACustomersTotalIsSalesLessDiscountsAndTheLatestDateIsShown)
{
    customer("K01", "1");
    owed("A1", "K01", 1, "2026-01-01 10:00", "", 300, 300);
    owed("A2", "K01", 1, "2026-01-02", "", 200, 200);
    // owed() writes no discount, so it is added afterwards: 300 + 200 - 20 = 480.
    sql("update PJ_CK set YH_je = 20 where id = 'A2'");
    open();
    window->Button3->click();
    ASSERT_EQ(window->CDS_Khxs.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(window->CDS_Khxs.FieldByName(QStringLiteral("zje")).AsFloat(), 480);
    // The latest date is the plain 2 January, not the earlier one that carries a time.
    EXPECT_EQ(window->CDS_Khxs.FieldByName(QStringLiteral("rq")).AsString(), QStringLiteral("2026-01-02"));
}

// --- stock limits and expiry -------------------------------------------------------------------------------

struct StockLimitCase {
    std::string what;
    double stock;
    // A limit of 0 means that no limit is set on that side, as the case with a stock of 1000
    // shows.
    int up, down;
    int alarm; // 0 all, 1 upper, 2 lower
    // Alarm texts in the order of the rows, one for each row listed.
    QStringList listed;
};

class StockLimitReminders : public Reminders, public ::testing::WithParamInterface<StockLimitCase> {};

TEST_P(StockLimitReminders, StockOutsideItsLimits)
{
    const StockLimitCase& c = GetParam();
    // The stock is split evenly over two warehouses, so only the sum can give the right answer.
    // For 32 each holds 16, and neither alone passes the upper limit of 30; for 10 each holds 5,
    // below the lower limit, while the sum equals it and must not alarm.
    sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', " + std::to_string(c.stock / 2) + ", 1), ('P1', '分仓库', " +
        std::to_string(c.stock / 2) + ", 1)");
    // Only P1 gets limits, and P2 has no stock row, so each alarm listed belongs to P1.
    sql("update PartBasic set P_StockUp = " + std::to_string(c.up) + ", P_StockDown = " + std::to_string(c.down) + " where P_ID = 'P1'");
    open();
    window->PageControl1->setCurrentIndex(2);
    // The alarm kind is chosen before the button runs the query.
    window->AdvComboBox1->setCurrentIndex(c.alarm);
    window->Button5->click();
    QStringList listed;
    // Read straight from the data set instead of through column(), because the alarm text is
    // wanted in row order.
    for (window->CDS_Kcbj.First(); !window->CDS_Kcbj.Eof(); window->CDS_Kcbj.Next())
        listed << window->CDS_Kcbj.FieldByName(QStringLiteral("lx")).AsString();
    EXPECT_EQ(listed, c.listed);
}

// Both limits are strict: 30 against 30 and 10 against 10 stay silent, while 32 and 8 alarm. In
// the last two cases a stock of 8 is below the lower limit of 10 and under the upper one of 50, so
// the answer depends only on which alarm is chosen.
INSTANTIATE_TEST_SUITE_P(
    Limits, StockLimitReminders,
    ::testing::Values(StockLimitCase{"equal to the upper limit", 30, 30, 0, 0, {}},
                      StockLimitCase{"above the upper limit summed over warehouses", 32, 30, 0, 0, {"超出上限"}},
                      StockLimitCase{"equal to the lower limit", 10, 0, 10, 0, {}},
                      StockLimitCase{"below the lower limit", 8, 0, 10, 0, {"超出下限"}},
                      StockLimitCase{"zero limits never alarm", 1000, 0, 0, 0, {}},
                      StockLimitCase{"the upper alarm alone leaves the lower out", 8, 50, 10, 1, {}},
                      StockLimitCase{"the lower alarm alone", 8, 50, 10, 2, {"超出下限"}}),
    testing_support::NamedBy<&StockLimitCase::what>());

struct ExpiryCase {
    std::string what;
    bool expiredOnly;
    QString days;
    QStringList listed;
};

class ExpiryReminders : public Reminders, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiryReminders, BatchesByTheirExpiryDate)
{
    const ExpiryCase& c = GetParam();
    // left goes into T_SL, the quantity still there, while the received quantity is always 5. Kind
    // 2 is the movement whose rows are listed as batches.
    auto batch = [this](const char* id, const char* expiry, double left, int kind = 2) {
        sql(std::string("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Sl, Unit_SL, T_SL, Dj, dzl, Date_Time, Useful_Life) values ('") + id +
            "', " + std::to_string(kind) + ", '', 'P1', '主仓库', 5, 5, " + std::to_string(left) + ", 10, 1, '2026-01-01', '" + expiry + "')");
    };
    batch("yesterday", "2026-03-09", 5);
    batch("today", "2026-03-10", 5);
    batch("in1", "2026-03-11", 5);
    batch("in3", "2026-03-13", 5);
    batch("in4", "2026-03-14", 5);
    // Inside the three-day window but with nothing left, so it must not be listed.
    batch("used-up", "2026-03-11", 0);
    // The same date and quantity under kind 4: a row of another kind is not a batch, whatever its
    // expiry date.
    batch("sale-row", "2026-03-11", 5, 4);
    open();
    window->PageControl1->setCurrentIndex(3);
    // Filled in before the click, which runs the query with this number.
    window->AdvEdit5->setText(c.days);
    (c.expiredOnly ? window->RadioButton6 : window->RadioButton5)->click();
    EXPECT_EQ(column(window->CDS_Yxq, "id"), c.listed);
}

// The two choices meet without a gap or an overlap: a batch that expires today counts as expired
// and not as expiring. Three days from 10 March cover the 11th to the 13th, so in3 is the last one
// in and in4 is out.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ExpiryReminders,
    ::testing::Values(ExpiryCase{"expiring within three days after today", false, "3", {"in1", "in3"}},
                      ExpiryCase{"a window of zero days lists nothing", false, "0", {}},
                      ExpiryCase{"already expired includes today", true, "3", {"today", "yesterday"}}),
    testing_support::NamedBy<&ExpiryCase::what>());

TEST_F(Reminders, TheExpiryWindowIsKeptAndTheStartupBoxWrittenAtEveryClick)
{
    // Written before the window opens, because the window takes its starting value from this
    // setting.
    TIniFile(SysSetupFile()).WriteInteger(QStringLiteral("F_Remind"), QStringLiteral("AdvEdit5"), 7);
    open();
    EXPECT_EQ(window->AdvEdit5->text(), QStringLiteral("7"));
    EXPECT_TRUE(window->CheckBox1->isChecked()); // on unless switched off
    // The old 7 must be gone before typing, or the new digits would join it.
    window->AdvEdit5->clear();
    TypeText(window->AdvEdit5, QStringLiteral("12"));
    // The box is on after opening, so one click switches it off.
    window->CheckBox1->click();
    const TIniFile ini(SysSetupFile());
    // The settings are read again from the file while the window is still open. The fallback
    // values, 0 here and true below, are the wrong answers, so a key that was never written fails
    // the test.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("F_Remind"), QStringLiteral("AdvEdit5"), 0), 12);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"), true));
}

// --- birthdays ----------------------------------------------------------------------------------------------

struct BirthdayCase {
    std::string what;
    QDate today;
    int days; // -1: "显示当天过生日的会员"
    bool lunar;
    std::vector<std::pair<std::string, int>> birthdays; // day offsets from today, in the calendar of the case
    QStringList listed;
};

class BirthdayReminders : public Reminders, public ::testing::WithParamInterface<BirthdayCase> {};

TEST_P(BirthdayReminders, MembersWhoseBirthdayFallsInTheWindow)
{
    const BirthdayCase& c = GetParam();
    // Replaces the date set in SetUp. It has to happen before open(), which runs the first
    // birthday query.
    today = c.today;
    for (const auto& [id, offset] : c.birthdays) {
        const QDate day = c.today.addDays(offset);
        // The offset is applied to the real calendar day, and the result is then written in the
        // calendar of the case. The same offsets therefore work for both calendars, with no lunar
        // dates to work out by hand.
        member(id, c.lunar ? 1 : 0, (c.lunar ? Calendar::FormatDate(day, 1) : day.toString(QStringLiteral("MM-dd"))).toStdString());
    }
    // A member of the other calendar, far from the window, is not listed.
    const QDate far = c.today.addDays(200);
    // birState is the reverse of the case's own here, and the date is written in that other
    // calendar.
    member("other-calendar", c.lunar ? 0 : 1, (c.lunar ? far.toString(QStringLiteral("MM-dd")) : Calendar::FormatDate(far, 1)).toStdString());
    open();
    window->PageControl1->setCurrentIndex(4);
    // With -1 nothing is clicked, so the rows compared are those of the choice the window opens
    // with.
    if (c.days >= 0) {
        window->RadioButton8->click();
        window->AdvEdit6->setText(QString::number(c.days));
        // Return runs the query with the new number; setting the text alone is not relied on.
        QTest::keyClick(window->AdvEdit6, Qt::Key_Return);
    }
    EXPECT_EQ(column(window->CDS_Hysr, "M_ID"), c.listed);
}

// Birthday windows include both today and their last day: from 10 March, seven days list the 17th
// and not the 18th. From 28 December they end on 4 January, so the month-day text runs from 12-28
// past 12-31 to 01-04 and a plain between would find nothing. The lunar window runs from 14 to 20
// February 2026: eve is the 16th, the last day of the old lunar year, after is the 19th, which is
// lunar 01-03, and outside is the 22nd.
INSTANTIATE_TEST_SUITE_P(
    Windows, BirthdayReminders,
    ::testing::Values(BirthdayCase{"a solar birthday today", kToday, -1, false, {{"M1", 0}, {"M2", 1}, {"M3", -1}}, {"M1"}},
                      BirthdayCase{"solar birthdays within a week", kToday, 7, false, {{"M1", 0}, {"M2", 7}, {"M3", 8}, {"M4", -1}}, {"M1", "M2"}},
                      BirthdayCase{"a solar window from 28 December over New Year", QDate(2026, 12, 28), 7, false,
                                   {{"dec30", 2}, {"jan03", 6}, {"jan04", 7}, {"jan05", 8}, {"dec27", -1}}, {"dec30", "jan03", "jan04"}},
                      BirthdayCase{"a lunar birthday today", kToday, -1, true, {{"L1", 0}, {"L2", 1}}, {"L1"}},
                      BirthdayCase{"a lunar window over the lunar new year", QDate(2026, 2, 14), 6, true,
                                   {{"before", 1}, {"eve", 2}, {"after", 5}, {"outside", 8}, {"past", -1}}, {"after", "before", "eve"}}),
    testing_support::NamedBy<&BirthdayCase::what>());

TEST_F(Reminders, TheLunarWindowReallyCrossesTheLunarNewYear)
{
    // Guards the lunar case above: 16 February still belongs to lunar year 2025 and the 17th is
    // 01-01, so a window from the 14th to the 20th does contain the change of year.
    EXPECT_EQ(Calendar::ToLunarDate(QDate(2026, 2, 16)).year, 2025);
    EXPECT_EQ(Calendar::FormatDate(QDate(2026, 2, 17), 1), QStringLiteral("01-01"));
}

// --- handing the numbers over ---------------------------------------------------------------------------------

TEST_F(Reminders, MassMessagesGetExactlyTheTelephonesOfTheGridInItsOrder)
{
    member("M1", 0, "03-10", "13900000001");
    // Has a birthday today but no telephone, so it is in the grid and missing from the numbers
    // handed over.
    member("M2", 0, "03-10", "");
    member("M3", 0, "03-10", "0571-8888");  // a landline goes as it is
    member("M4", 0, "03-10", " 1390000000x "); // so does a malformed number
    open();
    window->PageControl1->setCurrentIndex(4);
    // Fixes the grid's order, which the comparison below depends on, since the numbers are
    // compared unsorted.
    window->CDS_Hysr.SetIndexFieldNames(QStringLiteral("M_ID"));
    // Leaves the third row current, so collecting the numbers has to start from the first row and
    // come back here afterwards.
    window->CDS_Hysr.MoveTo(2);
    QStringList handed;
    // Registered before the click, because the message window opens while the click is still being
    // handled.
    ui.onDialog(QStringLiteral("F_SMS"), [&](QDialog* d) {
        auto* sms = static_cast<TF_SMS*>(d);
        // The box holds one number on each line. The split trims nothing, so the blanks around the
        // malformed number must arrive unchanged.
        handed = sms->Memo_Tel->toPlainText().split(QLatin1Char('\n'));
        EXPECT_EQ(sms->RzPageControl1->currentIndex(), static_cast<int>(TSmsPage::Custom));
        // Closes the message window so that the click can return.
        d->reject();
    });
    window->Button8->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(handed, (QStringList{"13900000001", "0571-8888", " 1390000000x "}));
    EXPECT_EQ(window->CDS_Hysr.RecNo(), 3); // back on the row that was current
}

TEST_F(Reminders, MassMessagesWithAnEmptyListOpenNothing)
{
    open();
    window->Button2->click(); // no repayment rows: no window (an unexpected one would fail the test)
    EXPECT_TRUE(ui.done());
}

// Export and print act on the active tab's grid, and on the birthday tab do nothing.
TEST_F(Reminders, ExportAndPrintDoNothingOnTheBirthdayTab)
{
    // The birthday is today's, so the grid has a row. With an empty grid, doing nothing would say
    // nothing about the tab.
    sql("insert into Member (M_ID, M_Name, M_Tel, M_Birthday, BirState) values ('M1', '周小丫', '13900000001', '" +
        kToday.toString(QStringLiteral("MM-dd")).toStdString() + "', 0)");
    open();
    int asked = 0;
    // Stands in for the file dialog and counts how often a file name is asked for.
    SetSaveExcelDialog([&asked](QWidget*) {
        ++asked;
        return QString(); // cancelled
    });
    window->PageControl1->setCurrentIndex(4);
    ASSERT_EQ(window->CDS_Hysr.RecordCount(), 1) << "a birthday to export";
    window->ExportButton->click();
    window->PrintButton->click();
    // The keys F2 and F3 are tried as well as the buttons, so both ways of starting an export or a
    // print are covered.
    QTest::keyClick(window.get(), Qt::Key_F2);
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(ui.dialogs().isEmpty()) << ui.dialogs().join(" ").toStdString();
    // The hook refers to the local counter, so it must be removed before the test returns.
    SetSaveExcelDialog({});
}

// --- opening -------------------------------------------------------------------------------------------------

TEST_F(Reminders, TheStartupTimerOpensTheWindowWithItsQueriesRun)
{
    customer("K01", "13900000001");
    owed("XS-today", "K01", 1, "2026-03-01", "2026-03-10", 100, 40);
    member("M1", 0, "03-10", "13900000002");
    // The screen's opener and the timer's connection both have to be in place before the timer
    // starts.
    InstallReminderScreen();
    TForm1& form = mainWindow();
    ConnectStartupTimers(form);
    // Starting at -1 tells a handler that never ran from one that found an empty list.
    int repayments = -1, birthdays = -1;
    ui.onDialog(QStringLiteral("F_Remind"), [&](QDialog* d) {
        auto* w = static_cast<TF_Remind*>(d);
        EXPECT_EQ(w->PageControl1->currentIndex(), 0);
        // The counts are taken while the window is open, and Escape then closes it so that the
        // timer's call can return.
        repayments = w->CDS_Khhk.RecordCount();
        birthdays = w->CDS_Hysr.RecordCount();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // An interval of 0 makes the timer fire as soon as events are processed; the short wait below
    // is what processes them.
    form.Timer_Mrtx->setInterval(0);
    form.Timer_Mrtx->start();
    QTest::qWait(50);
    // The opener is kept outside the fixture, so it is cleared here for the tests that follow.
    SetReminderScreenOpener({});
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(repayments, 1);
    // The first tab is the one in front, yet the birthday list already has its row: opening runs
    // the queries of tabs that are not shown too.
    EXPECT_EQ(birthdays, 1);
}

} // namespace
