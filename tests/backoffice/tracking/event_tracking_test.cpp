// The customer and supplier event tracking driven as a clerk drives them, on a seeded ledger of every
// kind (sale or receipt, return, payment, kind 4, a till sale, a row outside the range, a partner
// whose name holds a quote): each event item, the exact partner name, the document each kind opens.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/tracking/f_p_ghssjgz.h"
#include "backoffice/tracking/f_s_khsjgz.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using backoffice_testing::TrackedFooter;
using backoffice_testing::TrackedRows;
using backoffice_testing::TrackingSession;

// Picks the form under test. Both forms share the base TEventTracking, so the same test bodies
// serve the two sides.
enum class EventSide { Customer, Supplier };

// Fills both ledgers; the sql function is passed in because it belongs to the session. Dj_zt is
// the kind of a row: 1 sale or receipt, 2 return, 3 payment, 4 a kind with no event text and no
// document. CK0 and RK0 are dated the day before the range and must not appear in a result.
void SeedEventLedgers(const std::function<void(const std::string&)>& sql)
{
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, SS, bz, sm) values "
        "('CK0', 1, '2026-11-30 10:00:00', 'K01', '好孩子母婴', 10, 10, 0, 0, 10, '', ''),"
        "('CK1', 1, '2026-12-02 10:00:00', 'K01', '好孩子母婴', 100, 60, 5, 0, 60, '', '首单'),"
        "('XT1', 2, '2026-12-03 11:00:00', 'K01', '好孩子母婴', -20, -20, 0, 0, -20, '', ''),"
        "('SK1', 3, '2026-12-04 09:00:00', 'K02', '贝贝小屋', 0, 50, 0, 0, 50, '', '收款'),"
        "('LS1', 1, '2026-12-05 15:00:00', 'M001', '张会员', 30, 30, 0, 0, 30, 'POS销售', 'POS销售:[现金:30;]'),"
        "('QT1', 4, '2026-12-06 08:00:00', 'K02', '贝贝小屋', 8, 0, 0, 0, 0, '', ''),"
        "('CK2', 1, '2026-12-07 10:00:00', 'K03', 'O''Neil', 12, 0, 0, 2, 0, '', '')");
    // The same pattern on the supplier side, without a till sale. O''Neil is stored as O'Neil, the
    // name with a quote that the partner filter has to cope with.
    sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, yfk_je, SF, bz, sm) values "
        "('RK0', 1, '2026-11-30 10:00:00', 'G01', '优贝母婴用品', 10, 10, 0, 0, 10, '', ''),"
        "('RK1', 1, '2026-12-02 10:00:00', 'G01', '优贝母婴用品', 100, 60, 5, 0, 60, '', '首单'),"
        "('TH1', 2, '2026-12-03 11:00:00', 'G01', '优贝母婴用品', -20, -20, 0, 0, -20, '', ''),"
        "('FK1', 3, '2026-12-04 09:00:00', 'G02', '乐乐玩具', 0, 50, 0, 0, 50, '', '付款'),"
        "('QT2', 4, '2026-12-06 08:00:00', 'G02', '乐乐玩具', 8, 0, 0, 0, 0, '', ''),"
        "('RK2', 1, '2026-12-07 10:00:00', 'G03', 'O''Neil', 12, 0, 0, 2, 0, '', '')");
}

// Session for either side. The side is fixed in the constructor because MakeForm depends on it,
// before a test body gets to run.
class EventTrackingSession : public TrackingSession<TEventTracking> {
public:
    explicit EventTrackingSession(EventSide side) : side_(side) {}
    std::unique_ptr<TEventTracking> MakeForm() override
    {
        if (side_ == EventSide::Customer) return std::make_unique<TF_s_khsjgz>();
        return std::make_unique<TF_p_ghssjgz>();
    }
    void SetUp() override
    {
        TrackingSession<TEventTracking>::SetUp();
        // The rows go in after the base SetUp, once the session is up, and before a test asks its
        // first query.
        SeedEventLedgers([this](const std::string& text) { sql(text); });
        // 1 to 16 December 2026 covers all seeded rows except CK0 and RK0 of 30 November.
        form->DateTimePicker1->setDate(QDate(2026, 12, 1));
        form->DateTimePicker2->setDate(QDate(2026, 12, 16));
    }
    // The clerk types the partner, chooses the event item and asks.
    void queryEvents(const QString& partner, int item)
    {
        // Cleared first so that a name from an earlier query is not kept. An empty partner means
        // all partners.
        form->PartnerBox->clear();
        if (!partner.isEmpty()) TypeText(form->PartnerBox, partner);
        // The partner has to be in the box before this line, since changing the item queries at
        // once. Setting the index it already has emits no change signal, so in that case the
        // button must ask.
        if (form->AdvComboBox1->currentIndex() != item) form->AdvComboBox1->setCurrentIndex(item); // a change queries
        else form->QueryButton->click();
    }
    // Makes the event the current row, which the view button then acts on. The ASSERT ends just
    // this helper; the calling test goes on.
    void chooseEvent(const QString& id)
    {
        ASSERT_TRUE(form->Events.Locate(QStringLiteral("id"), id)) << id.toStdString();
    }

private:
    EventSide side_;
};

// One query and its full expected answer. ids and texts run in parallel: the second entry of one
// belongs to the second of the other.
struct EventCase {
    const char* name;
    EventSide side;
    const char* partner;
    int item;
    const char* ids;      // newest first
    const char* texts;    // their event texts
    double owed;          // the footer of qk
};

// Lets GoogleTest print the case by name instead of as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest sets the parameter before it constructs the test, so GetParam can already choose the
// side here.
class EventItems : public EventTrackingSession, public ::testing::WithParamInterface<EventCase> {
public:
    EventItems() : EventTrackingSession(GetParam().side) {}
};

TEST_P(EventItems, ListsTheRangesEventsOfTheItemAndPartnerNewestFirst)
{
    const EventCase& c = GetParam();
    queryEvents(QString::fromUtf8(c.partner), c.item);
    EXPECT_EQ(TrackedRows(form->Events, {"id"}).join(QLatin1Char(',')), QString::fromLatin1(c.ids));
    EXPECT_EQ(TrackedRows(form->Events, {"sjlx"}).join(QLatin1Char(',')), QString::fromUtf8(c.texts));
    EXPECT_DOUBLE_EQ(TrackedFooter(form->DBGridEh1, "qk"), c.owed);
    // The count of events stands under 发生日期, none under 事件类型.
    const int events = form->Events.RecordCount();
    // The footer under the date is a count, so it must equal the number of rows the query
    // returned.
    EXPECT_EQ(TrackedFooter(form->DBGridEh1, "Date_Time"), events);
    EXPECT_TRUE(form->DBGridEh1->Model()->FooterText(form->DBGridEh1->ColumnOfField(QStringLiteral("sjlx"))).isEmpty());
    EXPECT_TRUE(ui.done());
}

// The expected debts follow from the seed as YS_je less SS_je, YH_je and yfk_je: CK1 gives 100 -
// 60 - 5 - 0 = 35 and CK2 gives 12 - 0 - 0 - 2 = 10. A payment lowers the debt, so SK1 counts -50.
// The customer sum over all kinds is 3. The gap between two commas in the texts is the kind 4 row
// with its empty text. 好孩子 is a mere part of a name and must find nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventItems,
    ::testing::Values(
        EventCase{"customer every kind with the till sale and kind 4", EventSide::Customer, "", 0, "CK2,QT1,LS1,SK1,XT1,CK1",
                  "销售出库,,销售出库,客户付款,销售退货,销售出库", 10 + 8 + 0 - 50 + 0 + 35},
        EventCase{"customer sales", EventSide::Customer, "", 1, "CK2,LS1,CK1", "销售出库,销售出库,销售出库", 45},
        EventCase{"customer returns", EventSide::Customer, "", 2, "XT1", "销售退货", 0},
        EventCase{"customer receipts", EventSide::Customer, "", 3, "SK1", "客户付款", -50},
        EventCase{"customer by exact name", EventSide::Customer, "好孩子母婴", 0, "XT1,CK1", "销售退货,销售出库", 35},
        EventCase{"customer name part matches nothing", EventSide::Customer, "好孩子", 0, "", "", 0},
        EventCase{"customer name with a quote", EventSide::Customer, "O'Neil", 1, "CK2", "销售出库", 10},
        EventCase{"supplier every kind", EventSide::Supplier, "", 0, "RK2,QT2,FK1,TH1,RK1", "采购进货,,我方付款,采购退货,采购进货",
                  10 + 8 - 50 + 0 + 35},
        EventCase{"supplier receipts", EventSide::Supplier, "", 1, "RK2,RK1", "采购进货,采购进货", 45},
        EventCase{"supplier returns", EventSide::Supplier, "", 2, "TH1", "采购退货", 0},
        EventCase{"supplier payments", EventSide::Supplier, "", 3, "FK1", "我方付款", -50},
        EventCase{"supplier by exact name", EventSide::Supplier, "优贝母婴用品", 0, "TH1,RK1", "采购退货,采购进货", 35},
        EventCase{"supplier name with a quote", EventSide::Supplier, "O'Neil", 0, "RK2", "采购进货", 10}),
    testing_support::NamedBy<&EventCase::name>());

// One event and the template its document is printed with.
struct EventViewCase {
    const char* name;
    EventSide side;
    const char* id;
    const char* view; // the template printed, "" for none
};

void PrintTo(const EventViewCase& c, std::ostream* os) { *os << c.name; }

class EventViews : public EventTrackingSession, public ::testing::WithParamInterface<EventViewCase> {
public:
    EventViews() : EventTrackingSession(GetParam().side) {}
};

// Checks three ways to the same document: the view button, a double click in the main grid and one
// in its frozen part.
TEST_P(EventViews, ViewAndDoubleClickOpenTheDocumentOfTheEventsKind)
{
    const EventViewCase& c = GetParam();
    queryEvents(QString(), 0);
    chooseEvent(QString::fromLatin1(c.id));
    form->ViewButton->click();
    // An empty view stands for no document at all, so the expected list is empty and not a list
    // holding an empty string.
    const QStringList expected = *c.view ? QStringList{QString::fromLatin1(c.view)} : QStringList{};
    EXPECT_EQ(views, expected);
    // A double click on the partner's name, and on the number in the grid's frozen part.
    QApplication::processEvents();
    const int row = form->Events.CurrentRow();
    // The frozen part is a table view of its own beside the main one, so a double click has to
    // work in each of them separately.
    for (QTableView* view : {static_cast<QTableView*>(form->DBGridEh1), form->DBGridEh1->FrozenView()}) {
        // Emptied in each round so that a document opened earlier cannot stand in for one this
        // double click failed to open.
        views.clear();
        // The partner's name is column 3 of the main grid, the number is column 0 of the frozen
        // part.
        const int column = view == form->DBGridEh1 ? 3 : 0;
        // The index comes from the view's own model, and the rectangle is in viewport coordinates,
        // which is why the clicks go to the viewport.
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_EQ(views, expected) << column;
    }
    EXPECT_TRUE(ui.done());
}

// Kinds 1, 2 and 3 lead to xsd, xsthd and skd for customers and to rkd, thd and fkd for suppliers.
// Kind 4 opens nothing.
INSTANTIATE_TEST_SUITE_P(Cases, EventViews,
                         ::testing::Values(EventViewCase{"a sale its sale", EventSide::Customer, "CK1", "xsd+preview"},
                                           EventViewCase{"a return its return", EventSide::Customer, "XT1", "xsthd+preview"},
                                           EventViewCase{"a receipt its voucher", EventSide::Customer, "SK1", "skd+preview"},
                                           EventViewCase{"kind 4 nothing", EventSide::Customer, "QT1", ""},
                                           EventViewCase{"a goods receipt its receipt", EventSide::Supplier, "RK1", "rkd+preview"},
                                           EventViewCase{"a purchase return its return", EventSide::Supplier, "TH1", "thd+preview"},
                                           EventViewCase{"a payment its voucher", EventSide::Supplier, "FK1", "fkd+preview"}),
                         testing_support::NamedBy<&EventViewCase::name>());

} // namespace
