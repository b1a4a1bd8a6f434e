// The purchase price analysis read a page at a time, against a real server and a ledger drawn from a
// seeded generator (receipts over six weeks in no order of date, returns and sales between them, lines
// of a product missing from the catalogue, nulls, numbers and ids differing only in case, lines changed
// and deleted after they were posted): the first page alone shows with the footers of the whole list,
// scrolling brings the rest in order, a title click has the server sort the whole list, export and
// print take every line, and the trend reads its product's lines wherever they lie in the list.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/analysis/f_p_jjfx.h"
#include "backoffice/analysis/f_p_jjfx_tb.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/data/data_set_model.h"
#include "common/excel/excel_workbook.h"
#include "common/grid/save_excel.h"
#include "common/net/server_gateway.h"

#include <QDateEdit>
#include <QPushButton>

#include <algorithm>
#include <random>
#include <set>

namespace {

// The generated ledger: 300 lines, four in five of them receipts (kind 2), some at a discount rate
// (which the list's amounts leave out).
std::string priceLedgerSql(unsigned seed)
{
    // A fixed seed gives the same row of numbers on each run, so a failure can be repeated.
    // pick(n) returns 0 to n - 1.
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // P1 stands three times, so it gets about three lines in eleven and its trend outgrows a page.
    // p6 and P6 are one product written in two ways.
    const char* products[] = {"P1", "P1", "P1", "P2", "P3", "P4", "P5", "p6", "P6", "P7", "PX"}; // PX is not in the catalogue
    // The entries carry their own quotes, so that null goes into the statement as a real null and
    // differs from the empty name.
    const char* partners[] = {"'优贝母婴用品'", "'乐乐玩具'", "null", "''"};
    const char* units[] = {"'罐'", "'箱'", "null"};
    std::string values;
    for (int line = 0; line < 300; ++line) {
        // 0 to 7 of ten give a receipt; the remaining two in ten are split evenly between purchase
        // returns (3) and sales (4).
        const int kind = pick(10) < 8 ? 2 : pick(2) ? 3 : 4;
        const std::string id = std::string(line % 7 == 0 ? "rk" : "RK") + std::to_string(100 + line / 2);
        // Half the lines fall on 1 to 30 November, half on 1 to 16 December, between 8:00 and
        // 17:59, drawn without regard to the posting order. The inner strings live until the whole
        // expression ends, so the pointers into them stay valid.
        const std::string day = QString::asprintf("2026-%s %02d:%02d", pick(2) ? QString::asprintf("11-%02d", 1 + pick(30)).toLatin1().constData()
                                                                                : QString::asprintf("12-%02d", 1 + pick(16)).toLatin1().constData(),
                                                  8 + pick(10), pick(60))
                                    .toStdString();
        // Returns and sales are negative; a quantity of 0 occurs too.
        const int sl = pick(10) * (kind == 2 ? 1 : -1);
        // The price is put together as text, 90 to 101 with 0, 25, 50 or 75 behind the point:
        // draws of 3 and 1 give 93.25. One line in five has the rate 0.9.
        values += std::string(values.empty() ? "" : ",") + "('" + id + "', " + std::to_string(kind) + ", '" + products[pick(11)] + "', '" +
                  (pick(3) ? "主仓库" : "分仓") + "', 'G01', " + partners[pick(4)] + ", " + std::to_string(sl) + ", " + std::to_string(sl) +
                  ", " + units[pick(3)] + ", " + std::to_string(90 + pick(12)) + "." + std::to_string(25 * pick(4)) + ", " + (pick(5) ? "1" : "0.9") + ", 90, '" + day + "')";
    }
    // The changes run after the insert, so totals kept by day and month have to follow them: each
    // 11th line gets a new price, each 37th moves to 31 October, just outside the six weeks, and
    // each 29th is deleted.
    return "insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, DW_Name, Sl, Unit_SL, T_P_Unit, Dj, dzl, Cb, Date_Time) values " + values +
           ";update StockChange set Dj = Dj + 0.5 where Auto_ID % 11 = 0;"
           "update StockChange set Date_Time = '2026-10-31 10:00' where Auto_ID % 37 = 0;"
           "delete from StockChange where Auto_ID % 29 = 0;";
}

// A listed line as the list holds it.
struct TPriceLine {
    // Auto_ID, the one field that tells two lines with equal contents apart; it also gives the
    // posting order.
    qint64 line = 0;
    QString id, dateTime, dwName, wName, pId, pName, unit;
    double dj = 0, sl = 0, zje = 0;
    bool operator==(const TPriceLine&) const = default;
};

std::vector<TPriceLine> linesOf(const TClientDataSet& cds)
{
    std::vector<TPriceLine> out;
    // A data set not yet queried counts as an empty list, so callers need not check for it.
    if (!cds.Active()) return out;
    auto at = [&cds](const char* field) { return cds.FieldIndex(QString::fromLatin1(field)); };
    for (int r = 0; r < cds.RecordCount(); ++r)
        out.push_back({cds.StringAt(r, at("Auto_ID")).toLongLong(), cds.StringAt(r, at("id")), cds.StringAt(r, at("Date_Time")),
                       cds.StringAt(r, at("DW_Name")), cds.StringAt(r, at("W_Name")), cds.StringAt(r, at("P_ID")), cds.StringAt(r, at("P_Name")),
                       cds.StringAt(r, at("T_P_Unit")), cds.FloatAt(r, at("dj")), cds.FloatAt(r, at("sl")), cds.FloatAt(r, at("zje"))});
    return out;
}

// The value a title click sorts the line by; a null counts as '' or 0.
QVariant sortValue(const TPriceLine& l, const QString& field)
{
    // Built on the first call and kept. A field without an entry makes at() throw, so a new sort
    // column has to be added here as well.
    static const std::map<QString, std::function<QVariant(const TPriceLine&)>> values = {
        {"id", [](const TPriceLine& l) { return QVariant(l.id); }},
        {"Date_Time", [](const TPriceLine& l) { return QVariant(l.dateTime); }},
        {"DW_Name", [](const TPriceLine& l) { return QVariant(l.dwName); }},
        {"W_Name", [](const TPriceLine& l) { return QVariant(l.wName); }},
        {"P_ID", [](const TPriceLine& l) { return QVariant(l.pId); }},
        {"P_Name", [](const TPriceLine& l) { return QVariant(l.pName); }},
        {"T_P_Unit", [](const TPriceLine& l) { return QVariant(l.unit); }},
        {"dj", [](const TPriceLine& l) { return QVariant(l.dj); }},
        {"sl", [](const TPriceLine& l) { return QVariant(l.sl); }},
        {"zje", [](const TPriceLine& l) { return QVariant(l.zje); }},
    };
    return values.at(field)(l);
}

// <0, 0, >0 as line a sorts before, with or after b by the field (text without regard to case), then
// by day and posting.
int compareLines(const TPriceLine& a, const TPriceLine& b, const QString& field)
{
    // An empty field means the order in which a plain query returns the list: by day, then by
    // posting.
    if (!field.isEmpty()) {
        const QVariant x = sortValue(a, field), y = sortValue(b, field);
        // Numbers are compared as numbers, so 9 goes before 10; text follows the case-blind
        // comparison, in which rk100 equals RK100.
        const int c = x.typeId() == QMetaType::QString ? x.toString().compare(y.toString(), Qt::CaseInsensitive)
                                                       : (x.toDouble() < y.toDouble() ? -1 : x.toDouble() > y.toDouble() ? 1 : 0);
        if (c != 0) return c;
    }
    if (const int c = a.dateTime.left(10).compare(b.dateTime.left(10))) return c;
    // Line numbers are unique, so 0 comes back just for a line compared with itself. The tests can
    // therefore ask for a strict order between neighbours.
    return a.line < b.line ? -1 : a.line > b.line ? 1 : 0;
}

std::set<qint64> lineIds(const std::vector<TPriceLine>& lines)
{
    // A set hides a line that occurs twice, so the tests compare the sizes of the lists as well.
    std::set<qint64> ids;
    for (const TPriceLine& l : lines) ids.insert(l.line);
    return ids;
}

struct TPriceTotals {
    int lines = 0;
    // Held as Money, because the same sum added up in another order may differ in the last bits of
    // a double.
    engine::Money sl, zje;
    bool operator==(const TPriceTotals&) const = default;
};

// The test library finds this by the argument's type and prints readable totals on a failure, not
// raw bytes.
void PrintTo(const TPriceTotals& t, std::ostream* os) { *os << t.lines << " lines, sl " << t.sl.toString() << ", zje " << t.zje.toString(); }

TPriceTotals totalsOf(const std::vector<TPriceLine>& lines)
{
    TPriceTotals t;
    t.lines = static_cast<int>(lines.size());
    double sl = 0, zje = 0;
    for (const TPriceLine& l : lines) {
        sl += l.sl;
        zje += l.zje;
    }
    // Turned into Money once, after the adding, so there is no rounding line by line.
    t.sl = engine::Money::fromDouble(sl);
    t.zje = engine::Money::fromDouble(zje);
    return t;
}

class PurchasePricePages : public backoffice_testing::TrackingSession<TF_p_jjfx> {
public:
    void SetUp() override
    {
        Set_Ys();
        TrackingSession::SetUp();
        sql("update PartBasic set P_NameShort = 'nf' where P_ID = 'P1'");
        // PX stays out of the catalogue on purpose of the tests below. P7 has a null name and p6
        // an id in small letters, while the ledger also writes P6, so nulls and case come up in
        // the joins and sorts.
        sql("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_tm) values "
            "('P3', '奶瓶', 'np', '个', '00000002', '6903'), ('P4', '围嘴', 'wz', '个', '00000002', '6904'), "
            "('P5', 'Baby Oil', 'by', '瓶', '00000003', '6905'), ('p6', 'baby cream', 'bc', '瓶', '00000003', '6906'), "
            "('P7', null, 'kong', '个', '00000003', '6907')");
        sql(priceLedgerSql(4151));
        // A small page, set before the first query, makes the list need many of them.
        form->PageRows = 25;
        form->DateTimePicker1->setDate(QDate(2026, 11, 1));
        form->DateTimePicker2->setDate(QDate(2026, 12, 16));
    }
    void TearDown() override
    {
        // The switch belongs to the whole program. It is put back here so that a test that failed
        // halfway does not leave it off for the next one.
        SetReadsLedgerTotals(true);
        TrackingSession::TearDown();
    }
    // The same range as the form's two dates; the two must change together, or the lists compared
    // would differ.
    static TQueryFilters sixWeeks()
    {
        TQueryFilters f;
        f.from = QDate(2026, 11, 1);
        f.to = QDate(2026, 12, 16);
        return f;
    }
    // The receipt lines of the filters with their products, by day and as posted, in one statement.
    static std::vector<TPriceLine> wholeList(const TQueryFilters& f)
    {
        TClientDataSet all;
        // Start 0 and -1 for the number of rows read the list in one go, without a sort field.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(Select_SQL(PurchasePricePageSql(f, {}, 0, -1), all));
        return linesOf(all);
    }
    TPriceTotals footers()
    {
        TDataSetModel* model = form->DBGridEh3->Model();
        auto sum = [model](const char* field) { return engine::Money::fromDouble(model->FooterValue(model->ColumnOfField(QString::fromLatin1(field))).toDouble()); };
        // The footer under Date_Time holds the number of lines; the other two are sums.
        return {model->FooterValue(model->ColumnOfField(QStringLiteral("Date_Time"))).toInt(), sum("sl"), sum("zje")};
    }
    void scrollToTheEnd()
    {
        form->DBGridEh3->setFocus();
        // The limit of 200 keeps a list that goes on reporting more rows from hanging the test. At
        // most 300 lines in pages of 25 need 12 pages, so it is not reached otherwise.
        for (int press = 0; press < 200 && form->MoreRows(); ++press) {
            QTest::keyClick(form->DBGridEh3, Qt::Key_PageDown);
            QApplication::processEvents();
        }
    }
    // The points of each trend window shown, closed as by Esc.
    void watchCharts()
    {
        // Must be called before each action that opens a window; the points are copied before
        // reject closes it.
        ui.onDialog(QStringLiteral("F_p_jjfx_tb"), [this](QDialog* d) {
            charts.push_back(static_cast<TF_p_jjfx_tb*>(d)->Points());
            d->reject();
        });
    }
    std::vector<TChartPoints> charts;
};

// The product's lines of the list in date and posting order with their prices, as the trend draws them
// (a product id compares without regard to case).
TChartPoints expectedTrend(std::vector<TPriceLine> list, const QString& productId)
{
    // Sorts its own copy by the full time, unlike compareLines, which looks at the day alone: a
    // line of 10:00 is plotted before one of 15:00 even if it was posted later.
    std::sort(list.begin(), list.end(), [](const TPriceLine& a, const TPriceLine& b) {
        return a.dateTime != b.dateTime ? a.dateTime < b.dateTime : a.line < b.line;
    });
    TChartPoints points;
    // The size before the push is the new point's index, so index 9 gives 9 % 9 = 0 and the
    // colours begin again.
    for (const TPriceLine& l : list)
        if (l.pId.compare(productId, Qt::CaseInsensitive) == 0)
            points.push_back({l.dateTime.left(10), l.dj, ys[points.size() % 9]});
    return points;
}

void expectSamePoints(const TChartPoints& shown, const TChartPoints& expected)
{
    // Equal sizes keep the loop inside both lists. A failure here leaves just this helper; the
    // calling test goes on.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        EXPECT_EQ(shown[k].label, expected[k].label) << k;
        EXPECT_DOUBLE_EQ(shown[k].value, expected[k].value) << k;
        EXPECT_EQ(shown[k].colour, expected[k].colour) << k;
    }
}

TEST_F(PurchasePricePages, TheFirstPageShowsWithTheWholeListsFootersAndScrollingBringsTheRestInOrder)
{
    const std::vector<TPriceLine> whole = wholeList(sixWeeks());
    // Guards the test itself: if the generator left few lines, one page could hold them and
    // nothing about paging would be shown.
    ASSERT_GT(whole.size(), 150u);
    form->QueryButton->click();

    EXPECT_EQ(form->CDS_DJ.RecordCount(), 25);
    EXPECT_TRUE(form->MoreRows());
    // With 25 lines loaded, the footers already count the whole list, so they cannot come from
    // adding up the rows on screen.
    EXPECT_EQ(footers(), totalsOf(whole));
    const std::vector<TPriceLine> first = linesOf(form->CDS_DJ);

    scrollToTheEnd();
    EXPECT_FALSE(form->MoreRows());
    const std::vector<TPriceLine> all = linesOf(form->CDS_DJ);
    ASSERT_EQ(all.size(), whole.size());
    // New pages are added behind the rows shown; a line inserted among the first 25 would break
    // this.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin())) << "the first page stayed where it was";
    // Strictly less: an equal pair would mean that one line was loaded twice at the border of two
    // pages.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(compareLines(all[i - 1], all[i], {}), 0) << i;
    EXPECT_EQ(lineIds(all), lineIds(whole)) << "no line missing, none twice";
    for (const TPriceLine& l : all) EXPECT_NE(l.pId.toUpper(), QStringLiteral("PX")) << "a line without its product is not listed";
    // Checked again after scrolling, as pages added to the footers a second time would raise them.
    EXPECT_EQ(footers(), totalsOf(whole));
}

struct TTotalsCase {
    const char* what;
    // Changes a filter that already holds the six weeks, so a case states just what differs.
    std::function<void(TQueryFilters&)> filter;
};

void PrintTo(const TTotalsCase& c, std::ostream* os) { *os << c.what; }

class PurchasePriceFooters : public PurchasePricePages, public ::testing::WithParamInterface<TTotalsCase> {};

// The footers from the day and month totals equal those from the ledger and the sums of the listed lines.
TEST_P(PurchasePriceFooters, AreTheWholeListsFromTheTotalsAndFromTheLedger)
{
    TQueryFilters f = sixWeeks();
    GetParam().filter(f);
    TClientDataSet totals;
    // The statement is built inside the function, after the switch has been set, so the same
    // filter is read once from each source.
    auto read = [&] {
        EXPECT_TRUE(Select_SQL(PurchasePriceTotalsSql(f), totals));
        return TPriceTotals{totals.FieldByName(QStringLiteral("Lines")).AsInteger(), engine::Money::fromDouble(totals.FieldByName(QStringLiteral("sl")).AsFloat()),
                            engine::Money::fromDouble(totals.FieldByName(QStringLiteral("zje")).AsFloat())};
    };
    SetReadsLedgerTotals(true);
    const TPriceTotals fromTotals = read();
    // Left off at the end of the test; TearDown turns it on again.
    SetReadsLedgerTotals(false);
    const TPriceTotals fromLedger = read();
    const std::vector<TPriceLine> whole = wholeList(f);
    EXPECT_EQ(fromTotals, fromLedger);
    // Agreement of the two sources is not enough, as both could be wrong alike; the listed lines
    // are the third, independent sum.
    EXPECT_EQ(fromTotals, totalsOf(whole));
}

// The ranges cover a single day, months cut at both ends, a whole month with a day before it and a
// backwards range, so day totals and month totals have to be combined in different ways. The case
// names go into the test names as they are and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Filters, PurchasePriceFooters,
    ::testing::Values(TTotalsCase{"six_weeks", [](TQueryFilters&) {}},
                      TTotalsCase{"one_day", [](TQueryFilters& f) { f.from = f.to = QDate(2026, 12, 3); }},
                      TTotalsCase{"parts_of_two_months", [](TQueryFilters& f) { f.from = QDate(2026, 11, 13), f.to = QDate(2026, 12, 9); }},
                      TTotalsCase{"a_whole_month_and_the_day_before", [](TQueryFilters& f) { f.from = QDate(2026, 10, 31), f.to = QDate(2026, 11, 30); }},
                      TTotalsCase{"end_before_start", [](TQueryFilters& f) { f.from = QDate(2026, 12, 10), f.to = QDate(2026, 11, 10); }},
                      TTotalsCase{"product_id_in_other_case", [](TQueryFilters& f) { f.text = QStringLiteral("p6"); }},
                      TTotalsCase{"short_name", [](TQueryFilters& f) { f.text = QStringLiteral("np"); }},
                      TTotalsCase{"barcode", [](TQueryFilters& f) { f.text = QStringLiteral("6901"); }},
                      TTotalsCase{"name_with_a_quote", [](TQueryFilters& f) { f.text = QStringLiteral("Baby O'il"); }},
                      TTotalsCase{"class", [](TQueryFilters& f) { f.selectId = QStringLiteral(",'00000002'"); }},
                      TTotalsCase{"class_and_text", [](TQueryFilters& f) {
                                      // The class filter is a list of quoted ids with a comma
                                      // before each. The text narrows it further, so both
                                      // conditions have to hold.
                                      f.selectId = QStringLiteral(",'00000003','00000002'");
                                      f.text = QStringLiteral("baby");
                                  }}),
    [](const ::testing::TestParamInfo<TTotalsCase>& info) { return std::string(info.param.what); });

class PurchasePriceSort : public PurchasePricePages, public ::testing::WithParamInterface<const char*> {};

// A first click on the title sorts the whole list ascending, the second descending: the first page is
// the first lines of that order, scrolling brings the others in it.
TEST_P(PurchasePriceSort, ATitleClickHasTheServerSortTheWholeList)
{
    const QString field = QString::fromLatin1(GetParam());
    const std::vector<TPriceLine> whole = wholeList(sixWeeks());
    form->QueryButton->click();
    const int column = form->DBGridEh3->ColumnOfField(field);
    // A column missing from the grid would give a negative index, and the clicks below would mean
    // nothing.
    ASSERT_GE(column, 0);
    // Both directions run on the same screen: the second click has to turn the order round
    // although the first pass has loaded the whole list.
    for (const bool descending : {false, true}) {
        form->DBGridEh3->ClickTitle(column);
        // Here smDownEh marks an ascending and smUpEh a descending order.
        EXPECT_EQ(form->DBGridEh3->SortMarker(column), descending ? smUpEh : smDownEh);
        EXPECT_EQ(form->CDS_DJ.RecordCount(), 25) << "a page, not the whole list";
        // An index name would mean that the rows held by the client were sorted there, which could
        // order just the lines loaded so far.
        EXPECT_TRUE(form->CDS_DJ.IndexName().isEmpty()) << "the rows come sorted";
        EXPECT_EQ(footers(), totalsOf(whole));
        scrollToTheEnd();
        const std::vector<TPriceLine> all = linesOf(form->CDS_DJ);
        EXPECT_EQ(lineIds(all), lineIds(whole));
        ASSERT_EQ(all.size(), whole.size());
        for (std::size_t i = 1; i < all.size(); ++i) {
            const int c = compareLines(all[i - 1], all[i], field);
            // Descending turns the whole order round, ties included: of two lines with equal
            // values the later day and the later posting come first. Zero fails in both
            // directions.
            EXPECT_TRUE(descending ? c > 0 : c < 0) << (descending ? "descending" : "ascending") << " at " << i;
        }
        // Loading more pages must not reset the marker.
        EXPECT_EQ(form->DBGridEh3->SortMarker(column), descending ? smUpEh : smDownEh);
    }
    // A new query shows the order received again.
    form->QueryButton->click();
    EXPECT_EQ(form->DBGridEh3->SortMarker(column), smNoneEh);
    const std::vector<TPriceLine> again = linesOf(form->CDS_DJ);
    // Just the first page is loaded here, so it is compared with the beginning of the list; the
    // range ends with the shorter side.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.begin()));
}

INSTANTIATE_TEST_SUITE_P(Columns, PurchasePriceSort,
                         ::testing::Values("id", "Date_Time", "DW_Name", "W_Name", "P_ID", "P_Name", "T_P_Unit", "dj", "sl", "zje"));

TEST_F(PurchasePricePages, TheTrendHoldsTheProductsLinesBeyondTheFirstPage)
{
    // Fewer rows than P1 has lines, so its trend cannot be drawn from the page alone. It has to be
    // set before the query.
    form->PageRows = 10;
    const std::vector<TPriceLine> whole = wholeList(sixWeeks());
    form->QueryButton->click();
    // P1 must have a line on the first page, as the search sees just the loaded rows.
    ASSERT_TRUE(form->CDS_DJ.Locate(QStringLiteral("P_ID"), QStringLiteral("P1")));
    const TChartPoints expected = expectedTrend(whole, QStringLiteral("P1"));
    ASSERT_GT(expected.size(), 12u) << "more lines of the product than the page holds, and more than nine colours";
    watchCharts();
    form->TrendButton->click();
    ASSERT_EQ(charts.size(), 1u);
    expectSamePoints(charts[0], expected);
    EXPECT_EQ(charts[0][9].colour, ys[0]) << "the tenth point takes the first colour again";
    // Still ten rows: had the trend scrolled the list to its end, this number would have grown.
    EXPECT_EQ(form->CDS_DJ.RecordCount(), 10) << "the trend read its lines without reading the list";
    EXPECT_EQ(form->CDS_DJ.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("P1")) << "the current row stays";
}

TEST_F(PurchasePricePages, TheTrendAfterASortKeepsTheDatesOrder)
{
    form->QueryButton->click();
    const int column = form->DBGridEh3->ColumnOfField(QStringLiteral("zje"));
    // The first click sorts ascending, the second descending.
    form->DBGridEh3->ClickTitle(column);
    form->DBGridEh3->ClickTitle(column); // descending
    ASSERT_TRUE(form->MoreRows());
    // The first row's product, by a double click on its name.
    form->CDS_DJ.First();
    // Kept before the clicks, so the later check does not depend on where the current row ends up.
    const QString product = form->CDS_DJ.FieldByName(QStringLiteral("P_ID")).AsString();
    const QModelIndex cell = form->DBGridEh3->Model()->index(0, form->DBGridEh3->ColumnOfField(QStringLiteral("P_Name")));
    QApplication::processEvents();
    const QPoint at = form->DBGridEh3->visualRect(cell).center();
    watchCharts();
    QTest::mouseClick(form->DBGridEh3->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(form->DBGridEh3->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(charts.size(), 1u);
    // Drawing the trend left the list at its first page.
    ASSERT_TRUE(form->MoreRows());

    // Loads the rest so that the expected points can be taken from the form's own rows. They are
    // in order of amount here; expectedTrend puts them back in date order.
    form->LoadWholeList(0);
    const TChartPoints expected = expectedTrend(linesOf(form->CDS_DJ), product);
    // With one or two lines a wrong order could pass unnoticed.
    ASSERT_GT(expected.size(), 3u);
    expectSamePoints(charts[0], expected);
}

TEST_F(PurchasePricePages, ExportAndPrintTakeTheWholeList)
{
    const std::vector<TPriceLine> whole = wholeList(sixWeeks());
    form->QueryButton->click();
    ASSERT_TRUE(form->MoreRows());
    // -1 tells a dialog that did not open from one that opened on an empty list.
    int printed = -1;
    ui.onDialog(QStringLiteral("PrintDBGridEh1"), [&](QDialog* d) {
        // Counted while the print dialog is open, when the lines to print must already be loaded.
        printed = form->CDS_DJ.RecordCount();
        d->reject();
    });
    form->PrintButton->click();
    EXPECT_EQ(printed, static_cast<int>(whole.size()));

    // Printing has loaded the whole list, so a new query brings back the single page the export
    // has to start from.
    form->QueryButton->click();
    ASSERT_TRUE(form->MoreRows());
    const QString file = QString::fromStdString((programFolder.path() / "jjfx.xlsx").string());
    // Holds its own copy of the path; it is removed again after the export because it is set for
    // the whole program.
    SetSaveExcelDialog([file](QWidget*) { return file; });
    ui.expectMessage(QString(), QStringLiteral("导出完成！"));
    form->ExportButton->click();
    SetSaveExcelDialog({});
    EXPECT_TRUE(ui.done());
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(file)) << book.errorString().toStdString();
    EXPECT_EQ(book.lastRow(), static_cast<int>(whole.size()) + 2); // the titles, every line and the footers
}

TEST_F(PurchasePricePages, AnEmptyListDoesNothing)
{
    form->TrendButton->click();
    // A title click sorts through the server, but without an earlier query there is nothing to
    // sort, and the data set has to stay closed.
    form->DBGridEh3->ClickTitle(0);
    EXPECT_TRUE(ui.dialogs().isEmpty()) << "nothing before a query";
    EXPECT_FALSE(form->CDS_DJ.Active());

    // The generated lines begin in November, with some moved to 31 October, so January of that
    // year has none.
    form->DateTimePicker1->setDate(QDate(2026, 1, 1));
    form->DateTimePicker2->setDate(QDate(2026, 1, 31));
    form->QueryButton->click();
    EXPECT_TRUE(form->CDS_DJ.IsEmpty());
    EXPECT_FALSE(form->MoreRows());
    // Empty footers read as 0 lines and sums of 0, not as an error or the figures of an earlier
    // list.
    EXPECT_EQ(footers(), TPriceTotals{});
    form->TrendButton->click();
    // With no rows there is no cell to aim at, so a fixed point inside the grid is used.
    QTest::mouseDClick(form->DBGridEh3->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // After a query the title click may reach the server; it must come back with no rows and no
    // further page.
    form->DBGridEh3->ClickTitle(form->DBGridEh3->ColumnOfField(QStringLiteral("dj")));
    EXPECT_TRUE(ui.dialogs().isEmpty());
    EXPECT_TRUE(form->CDS_DJ.IsEmpty());
    EXPECT_FALSE(form->MoreRows());
}

} // namespace
