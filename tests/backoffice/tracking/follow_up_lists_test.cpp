// The customer sales tracking and the member tracking driven as a clerk drives them, "today" fixed at
// 2026-12-16: the customer list merged from its three queries (a till-only customer, documents with an
// empty and a null note, a return, a receipt that left credit) and each condition at its edges; the
// member conditions at theirs; amounts that are no number refused before anything is asked; the
// telephone numbers of the rows shown handed to the text-message window.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/members/sms/f_sms.h"
#include "backoffice/tracking/condition_panel.h"
#include "backoffice/tracking/f_hygztj.h"
#include "backoffice/tracking/f_s_khxsfx.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using backoffice_testing::TrackedRows;
using backoffice_testing::TrackingSession;

// --- customers ---------------------------------------------------------------------------------------

class CustomerTrackingSession : public TrackingSession<TF_s_khxsfx> {
public:
    // Builds six customers, each there for one edge: K01 with a sale on the 30-day limit, K02 with
    // a sale and a return, K03 with a till sale alone, K04 with an unpaid sale, K05 with no
    // document, K06 with a receipt that leaves credit. Changing one amount or date here shifts
    // several expected lists below.
    void SetUp() override
    {
        TrackingSession<TF_s_khxsfx>::SetUp();
        // K01 and K02 come from the base session. The rest go, so that the expected lists can name
        // every customer.
        sql("delete from CustomerBasic where C_ID not in ('K01', 'K02')");
        // K03 has no telephone number, which the hand-over tests need. K05 has C_Stop set and is
        // still expected in the lists.
        sql("insert into CustomerBasic (C_ID, C_Name, C_Type, C_Tel, C_Linkman, C_Address, C_Personnel_Name, C_Stop) values "
            "('K03', '乐宝', '00000001', '', '赵一', '', '', 0), ('K04', '童趣', '00000001', '13900000004', '', '', '张三', 0),"
            "('K05', '宝宝乐', '00000001', '13900000005', '', '', '', 1), ('K06', '小天使', '00000001', '13900000006', '', '', '', 0)");
        // Back-office sales ("CK") and a till sale ("LS") of the stock ledger: the last sale per customer.
        stock("('CK01', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 1, '罐', 100, 1, 50, '2026-10-01 10:00:00'),"
              "('CK11', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 1, '罐', 100, 1, 50, '2026-11-16 10:00:00'),"
              "('CK12', 4, 'P2', '主仓库', 'K02', '贝贝小屋', 5, 5, '包', 10, 1, 4, '2026-11-15 18:00:00'),"
              "('LS13', 4, 'P2', '主仓库', 'K03', '乐宝', 8, 8, '包', 10, 1, 4, '2026-12-10 11:00:00'),"
              "('CK14', 4, 'P1', '主仓库', 'K04', '童趣', 2, 2, '罐', 100, 1, 50, '2026-12-15 09:00:00'),"
              "('CK16', 4, 'P2', '主仓库', 'K06', '小天使', 1, 1, '包', 10, 1, 4, '2026-10-01 08:00:00')");
        // The sales ledger: an empty and a null note count, the till's note does not.
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, bz) values "
            "('CK11', 1, '2026-11-16 10:00:00', 'K01', '好孩子母婴', 100, 70, 0, 0, ''),"
            "('CK12', 1, '2026-11-15 18:00:00', 'K02', '贝贝小屋', 50, 50, 0, 0, null),"
            "('XT12', 2, '2026-11-20 10:00:00', 'K02', '贝贝小屋', -10, -10, 0, 0, ''),"
            "('LS13', 1, '2026-12-10 11:00:00', 'K03', '乐宝', 80, 80, 0, 0, 'POS销售'),"
            "('CK14', 1, '2026-12-15 09:00:00', 'K04', '童趣', 200, 0, 0, 0, null),"
            "('SK16', 3, '2026-12-01 10:00:00', 'K06', '小天使', 0, 20, 0, 0, '')");
    }
    // Item 0 is the days since the last sale, 1 the total sales, 2 the debt.
    void chooseItem(int item) { form->Conditions->Items->setCurrentIndex(item); }
    // Replaces the text by keystrokes, so the key filter of the box is in play, unlike with
    // setText. Static because the member session borrows it.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        TypeText(box, text);
    }
    QString shownIds() { return TrackedRows(form->ClientDataSet1, {"c_id"}).join(QLatin1Char(',')); }
};

// Traces the merge of the three queries. K02 has sales of 50 - 10 = 40 and owes nothing, K01 owes
// 100 - 70 = 30, and K06 stands at 0 - 20 = -20. K03's till sale of 80 adds neither a sum nor a
// date. K01 shows its later sale of 16 November, not that of 1 October.
TEST_F(CustomerTrackingSession, BuildsTheListOnceFromItsThreeQueries)
{
    form->QueryButton->click(); // 0 days: every customer is listed
    // zt turns from 0 to 1 once the list is built; the test of refused amounts relies on it
    // staying 0.
    EXPECT_EQ(form->zt, 1);
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"c_id", "c_name", "khlx", "lxdh", "ywy", "xsrq", "xsje", "qkje"}),
              (QStringList{QStringLiteral("K01|好孩子母婴|所有客户|13900000001||2026-11-16 10:00:00|100|30"),
                           QStringLiteral("K02|贝贝小屋|所有客户|13900000002||2026-11-15 18:00:00|40|0"),
                           QStringLiteral("K03|乐宝|所有客户||||0|0"),
                           QStringLiteral("K04|童趣|所有客户|13900000004|张三|2026-12-15 09:00:00|200|200"),
                           QStringLiteral("K05|宝宝乐|所有客户|13900000005|||0|0"),
                           QStringLiteral("K06|小天使|所有客户|13900000006||2026-10-01 08:00:00|0|-20")}));
    // New documents show only after the screen is opened again.
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, bz) values "
        "('CK99', 1, '2026-12-16 10:00:00', 'K05', '宝宝乐', 9, 0, 0, 0, '')");
    chooseItem(1);
    // The new document would give K05 total sales of 9. No match proves that the condition is
    // applied to the list already held.
    retype(form->AdvEdit2, QStringLiteral("9"));
    // Return in the box asks just as the button does.
    QTest::keyClick(form->AdvEdit2, Qt::Key_Return);
    EXPECT_EQ(shownIds(), QString());
    EXPECT_TRUE(ui.done());
}

// One condition and the customers it must leave. firstChoice has no effect for item 1, which has
// no radio buttons, and compare has none for item 0.
struct CustomerConditionCase {
    const char* name;
    int item;
    bool firstChoice;
    const char* number; // days or amount typed
    int compare;        // "=", ">", "<", "<>"
    const char* ids;
};

void PrintTo(const CustomerConditionCase& c, std::ostream* os) { *os << c.name; }

class CustomerConditions : public CustomerTrackingSession, public ::testing::WithParamInterface<CustomerConditionCase> {};

TEST_P(CustomerConditions, FilterTheListOnTheClient)
{
    const CustomerConditionCase& c = GetParam();
    chooseItem(c.item);
    // Indexed by item, then by choice. The null pair for item 1 is what the check in the next
    // statement skips.
    QRadioButton* const choices[3][2] = {{form->RadioButton1, form->RadioButton2},
                                         {nullptr, nullptr},
                                         {form->RadioButton3, form->RadioButton4}};
    if (QRadioButton* choice = choices[c.item][c.firstChoice ? 0 : 1]) choice->click();
    QLineEdit* const boxes[3] = {form->AdvEdit1, form->AdvEdit2, form->AdvEdit3};
    if (c.item == 1) form->AdvComboBox2->setCurrentIndex(c.compare);
    if (c.item == 2) form->AdvComboBox3->setCurrentIndex(c.compare);
    // The number is typed last, after choice and comparison are set, because Return then asks with
    // all of them.
    retype(boxes[c.item], QString::fromLatin1(c.number));
    QTest::keyClick(boxes[c.item], Qt::Key_Return);
    EXPECT_EQ(shownIds(), QString::fromLatin1(c.ids));
    EXPECT_TRUE(ui.done());
}

// With today at 16 December, 30 days back is 16 November. K01 bought that day at 10:00 and is left
// out, while K02, at 18:00 the day before, is listed. At 31 days the limit moves to 15 November
// and K02 drops out too. K03 and K05 have no sale date and stay in at any number of days. "40.00"
// must compare as the number 40. K06 with -20 counts as less than nothing and as no debt.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerConditions,
    ::testing::Values(
        CustomerConditionCase{"0 days lists everyone", 0, true, "0", 0, "K01,K02,K03,K04,K05,K06"},
        CustomerConditionCase{"30 days leaves out a sale on the limit day at a time of day", 0, true, "30", 0, "K02,K03,K05,K06"},
        CustomerConditionCase{"31 days", 0, true, "31", 0, "K03,K05,K06"},
        CustomerConditionCase{"never bought lists the till only customer", 0, false, "0", 0, "K03,K05"},
        CustomerConditionCase{"total sales equal", 1, true, "40", 0, "K02"},
        CustomerConditionCase{"total sales greater", 1, true, "40", 1, "K01,K04"},
        CustomerConditionCase{"total sales less", 1, true, "40.00", 2, "K03,K05,K06"},
        CustomerConditionCase{"total sales not equal", 1, true, "40", 3, "K01,K03,K04,K05,K06"},
        CustomerConditionCase{"debt greater than nothing", 2, true, "0", 1, "K01,K04"},
        CustomerConditionCase{"debt less than nothing is credit", 2, true, "0", 2, "K06"},
        CustomerConditionCase{"debt equal", 2, true, "200", 0, "K04"},
        CustomerConditionCase{"no debt includes credit", 2, false, "0", 0, "K02,K03,K05,K06"}),
    testing_support::NamedBy<&CustomerConditionCase::name>());

// Tries a text that would change a condition and then an empty box; both must end in the message,
// with nothing built.
TEST_F(CustomerTrackingSession, AnAmountThatIsNoNumberIsRefusedBeforeAnythingIsAsked)
{
    chooseItem(1);
    form->AdvEdit2->setText(QStringLiteral("1' or '1'='1")); // pasted past the key filter
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
    form->QueryButton->click();
    // An empty box is not read as 0 but refused like any other text that is no number.
    form->AdvEdit2->clear();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
    form->QueryButton->click();
    // Still 0: the check comes before even the first building of the list.
    EXPECT_EQ(form->zt, 0);
    EXPECT_TRUE(form->ClientDataSet1.IsEmpty());
    EXPECT_TRUE(ui.done());
}

// Clicks the text-message button on an empty list, on two rows with one number between them, and
// on a list filtered down to nothing. Just the middle click may hand something over.
TEST_F(CustomerTrackingSession, HandsOverTheNonEmptyNumbersOfTheRowsShown)
{
    // From here the hand-overs are collected in handOvers for the comparison at the end.
    recordHandOvers();
    form->SmsButton->click(); // nothing listed yet
    form->RadioButton2->click();
    form->QueryButton->click(); // never bought: K03 without a number, K05
    // Makes K05 the current row, so that the check after the click can tell whether the hand-over
    // moved it.
    form->ClientDataSet1.Last();
    form->SmsButton->click();
    EXPECT_EQ(form->ClientDataSet1.FieldByName(QStringLiteral("c_id")).AsString(), QStringLiteral("K05")) << "the current row stays";
    chooseItem(2);
    retype(form->AdvEdit3, QStringLiteral("12345"));
    form->QueryButton->click(); // nobody owes that much
    form->SmsButton->click();
    // A single entry for three clicks: the two empty lists added none, not even an empty string,
    // and K03's missing number left no gap.
    EXPECT_EQ(handOvers, QStringList{QStringLiteral("13900000005")});
    EXPECT_TRUE(ui.done());
}

// The same hand-over without recording, so the real window opens and its contents can be read.
TEST_F(CustomerTrackingSession, OpensTheTextMessageWindowOnItsCustomPageWithTheNumbers)
{
    form->QueryButton->click(); // everyone
    QString numbers;
    // Starts at an index no page has, so a dialog that never opened cannot pass for a right page.
    int page = -1;
    ui.onDialog(QStringLiteral("F_SMS"), [&](QDialog* d) {
        auto* sms = static_cast<TF_SMS*>(d);
        // Copied out while the window is open; the checks run after the click has returned, when
        // the dialog is closed.
        numbers = sms->Memo_Tel->toPlainText();
        page = sms->RzPageControl1->currentIndex();
        d->reject();
    });
    form->SmsButton->click();
    // Five numbers for six customers, one to a line, as K03 has none.
    EXPECT_EQ(numbers, QStringLiteral("13900000001\n13900000002\n13900000004\n13900000005\n13900000006"));
    // Page indexes count from 0, so this is the fourth page.
    EXPECT_EQ(page, 3);
    EXPECT_TRUE(ui.done());
}

// --- members -----------------------------------------------------------------------------------------

class MemberTrackingSession : public TrackingSession<TF_hygztj> {
public:
    // Builds five members around the limits of the three conditions. M2 has a null and M3 an empty
    // last purchase, and both must count as never having bought. M3 also has an empty end date,
    // and M5's lies one day before today.
    void SetUp() override
    {
        TrackingSession<TF_hygztj>::SetUp();
        // Emptied first, so that the expected lists name every member there is.
        sql("delete from Member");
        sql("insert into Member (M_ID, M_Name, M_Type, M_Tel, End_Rq, End_Data, M_Money) values "
            "('M1', '今天买过', '普通会员', '13800000001', '2026-12-16 09:00:00', '2026-12-16', 0),"
            "('M2', '从未买过', '普通会员', '', null, '2026-12-25', -5),"
            "('M3', '也未买过', '普通会员', '13800000003', '', '', 10),"
            "('M4', '十天前', '普通会员', '13800000004', '2026-12-06 10:00:00', '2026-12-26', 0.01),"
            "('M5', '十一天前', '普通会员', '13800000005', '2026-12-05 10:00:00', '2026-12-15', 200)");
    }
    // Picks the condition, types the number into the box that belongs to it and asks with Return.
    // item is 0 for days since the last purchase, 1 for days until the end date, 2 for the stored
    // value.
    void ask(int item, const QString& number)
    {
        form->Conditions->Items->setCurrentIndex(item);
        QLineEdit* const boxes[3] = {form->AdvEdit1, form->AdvEdit2, form->AdvEdit3};
        CustomerTrackingSession::retype(boxes[item], number);
        QTest::keyClick(boxes[item], Qt::Key_Return);
    }
    QString shownIds() { return TrackedRows(form->CDS, {"M_ID"}).join(QLatin1Char(',')); }
};

// Like the customer case but without choice or comparison, as these three conditions take a number
// and nothing else.
struct MemberConditionCase {
    const char* name;
    int item;
    const char* number;
    const char* ids;
};

void PrintTo(const MemberConditionCase& c, std::ostream* os) { *os << c.name; }

class MemberConditions : public MemberTrackingSession, public ::testing::WithParamInterface<MemberConditionCase> {};

TEST_P(MemberConditions, AskTheServerForTheMembersOfTheCondition)
{
    const MemberConditionCase& c = GetParam();
    ask(c.item, QString::fromLatin1(c.number));
    EXPECT_EQ(shownIds(), QString::fromLatin1(c.ids));
    EXPECT_TRUE(ui.done());
}

// Ten days back from 16 December is the 6th, and M4, who bought that day, is listed, so here the
// limit day counts. At 11 days it is the 5th and M4 drops out. The end date runs from today up to
// but not including the limit: 10 days reach the 26th, which leaves out M4, and 11 days take it
// in. 0 days is an empty span, so M1, ending today, is missing. M5 has already ended and is in
// none of these lists. The stored value takes amounts up to and including the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberConditions,
    ::testing::Values(MemberConditionCase{"0 days lists a purchase today and those who never bought", 0, "0", "M1,M2,M3,M4,M5"},
                      MemberConditionCase{"10 days takes the purchase on the limit day", 0, "10", "M2,M3,M4,M5"},
                      MemberConditionCase{"11 days", 0, "11", "M2,M3,M5"},
                      MemberConditionCase{"ending within 0 days lists nobody", 1, "0", ""},
                      MemberConditionCase{"ending within 10 days stops the day before", 1, "10", "M1,M2"},
                      MemberConditionCase{"ending within 11 days", 1, "11", "M1,M2,M4"},
                      MemberConditionCase{"stored value 0.00 takes none and negative", 2, "0.00", "M1,M2"},
                      MemberConditionCase{"stored value 0.01", 2, "0.01", "M1,M2,M4"}),
    testing_support::NamedBy<&MemberConditionCase::name>());

// 会员状态 is a read-only tick box.
TEST_F(MemberTrackingSession, TheMemberStateIsAReadOnlyTickBox)
{
    // M5 gets the state 1, while M1 keeps what the insert without M_State gave it, so both faces
    // of the box can be seen.
    sql("update Member set M_State = 1 where M_ID = 'M5'");
    // 0 days lists all five members, which makes both rows available to Locate.
    ask(0, QStringLiteral("0"));
    const int column = form->DBGridEh1->ColumnOfField(QStringLiteral("M_State"));
    for (const auto& [id, ticked] : {std::pair{"M5", true}, {"M1", false}}) {
        ASSERT_TRUE(form->CDS.Locate(QStringLiteral("M_ID"), QString::fromLatin1(id)));
        // Locate has moved the current row, and its number is used as the row of the grid's model.
        const QModelIndex cell = form->DBGridEh1->Model()->index(form->CDS.CurrentRow(), column);
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), ticked ? Qt::Checked : Qt::Unchecked) << id;
        // The state must show as a tick alone, without its number as text beside it.
        EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty()) << id;
        // Neither flag may be set: the cell must refuse both typing and a click on the tick.
        EXPECT_FALSE(cell.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << id;
    }
}

TEST_F(MemberTrackingSession, AnAmountThatIsNoNumberIsRefusedAndTheListStays)
{
    ask(2, QStringLiteral("0"));
    // Needed first: only with rows in the list can the end of the test show that a refusal left
    // them there.
    ASSERT_EQ(shownIds(), QStringLiteral("M1,M2"));
    form->AdvEdit3->setText(QStringLiteral("0 or 1=1")); // pasted past the key filter
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
    form->QueryButton->click();
    // The second refusal is for an empty box, which must not be taken as 0 either.
    form->AdvEdit3->clear();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
    form->QueryButton->click();
    EXPECT_EQ(shownIds(), QStringLiteral("M1,M2"));
    EXPECT_TRUE(ui.done());
}

// M1 has a number and M2 has none, so a list of two rows hands over one number. The clicks before
// the first query and on the empty result add no entry.
TEST_F(MemberTrackingSession, HandsOverTheNonEmptyNumbersOfTheList)
{
    recordHandOvers();
    form->SmsButton->click(); // nothing listed yet
    ask(2, QStringLiteral("0"));
    form->SmsButton->click();
    // Zero days until the end date matches nobody, which replaces the two rows by an empty list.
    ask(1, QStringLiteral("0")); // nobody
    form->SmsButton->click();
    EXPECT_EQ(handOvers, QStringList{QStringLiteral("13800000001")});
    EXPECT_TRUE(ui.done());
}

} // namespace
