// The business history read a page at a time, against a real server and a ledger drawn from a seeded
// generator (documents of every kind over two months, several warehouses, branches, employees and
// counterparts, sales and purchases without their ledger row, a loss whose number is also a sale's):
// the first page alone shows with the footers of the whole list, scrolling to the end brings the
// next pages in order, and all pages together are the rows of the one statement over the period;
// under every filter the pages and the totals agree with that statement.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "support/case_names.h"

#include "backoffice/finance/finance_sql.h"
#include "backoffice/finance/history/f_zhcx.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/data/data_set_model.h"
#include "common/excel/excel_workbook.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/net/server_gateway.h"
#include "common/ui/ui_test_handler.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>

#include <functional>
#include <random>
#include <set>

using namespace backoffice_testing;

namespace {

// A document of the generated ledger: its kinds (two for transfers, splits and bundles), its number
// prefix and which ledger holds its money row.
struct HistoryDocKind {
    // One document writes its stock lines once for each kind listed here, under the same number.
    std::vector<int> kinds;
    // Stands before a running figure, as in RK1000, to make the document's number.
    const char* prefix;
    const char* ledger; // "PJ_CK", "PJ_RK" or none
    // Written to Dj_zt; with 2 the amounts due and paid are written as negatives. Not read when
    // there is no ledger.
    int ledgerKind;
};

// Built once and handed out by reference. LS and RQ repeat kinds 4 and 2 without a ledger, so the
// history also meets sales and receipts that have no money row to join.
const std::vector<HistoryDocKind>& historyDocKinds()
{
    static const std::vector<HistoryDocKind> kinds = {
        {{2}, "RK", "PJ_RK", 1},     {{3}, "CT", "PJ_RK", 2},  {{4}, "CK", "PJ_CK", 1},    {{5}, "XT", "PJ_CK", 2},
        {{7, 8}, "DB", nullptr, 0},  {{9}, "BS", nullptr, 0},  {{10}, "BY", nullptr, 0},   {{11, 12}, "CF", nullptr, 0},
        {{13, 14}, "KB", nullptr, 0}, {{4}, "LS", nullptr, 0}, {{2}, "RQ", nullptr, 0}, // sales and receipts without a ledger row
    };
    return kinds;
}

// The statement text of the generated ledger: 130 documents of one to three lines each.
std::string historyLedgerSql(unsigned seed)
{
    // The standard fixes this engine's sequence for a given seed, which it does not do for the
    // distributions; hence the plain modulo in pick.
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n has to be above zero.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* wares[] = {"主仓库", "分仓库", "二号仓"};
    const char* clerks[] = {"张丽", "李强"};
    const char* partners[] = {"宝宝乐", "王芳", ""};
    std::string lines, ledgers;
    // The numbers run from 1000 to 1129, so no two generated documents share one.
    for (int doc = 0; doc < 130; ++doc) {
        const HistoryDocKind& kind = historyDocKinds()[static_cast<std::size_t>(pick(static_cast<int>(historyDocKinds().size())))];
        const std::string id = std::string(kind.prefix) + std::to_string(1000 + doc);
        // Days stop at 30 because November has no 31st. All lines of a document take this one
        // time.
        const std::string day = QString::asprintf("2026-%02d-%02d %02d:%02d:00", 11 + pick(2), 1 + pick(30), 8 + pick(10), pick(60)).toStdString();
        const std::string ware = wares[pick(3)], clerk = clerks[pick(2)], partner = partners[pick(3)];
        // About one document in three goes to branch 02.
        const std::string chain = pick(3) == 0 ? "02" : "01";
        // About one document in four has an invoice. doc % 7 leaves seven possible invoice
        // numbers, FP-0 to FP-6, so several documents can share one and a search by invoice can
        // find more than one.
        const std::string invoice = pick(4) == 0 ? "FP-" + std::to_string(doc % 7) : "";
        for (int k : kind.kinds) {
            // Drawn anew for each kind, so the two sides of a transfer may differ in their number
            // of lines.
            const int count = 1 + pick(3);
            for (int line = 0; line < count; ++line) {
                // A quantity of 1 to 9, negative for the kinds that take goods out. A transfer
                // thus has minus lines under kind 7 and plus lines under kind 8.
                const int sl = (1 + pick(9)) * (k == 3 || k == 4 || k == 7 || k == 9 || k == 11 || k == 14 ? -1 : 1);
                // The comma goes before each tuple but the first, so nothing has to be trimmed at
                // the end. The texts are put between quotes as they are, which works because none
                // of them holds a quote.
                lines += std::string(lines.empty() ? "" : ",") + "('" + id + "', " + std::to_string(k) + ", '说明" + std::to_string(k) +
                         "', 'P" + std::to_string(pick(5)) + "', '" + ware + "', " + std::to_string(5 + pick(40)) + ".25, " +
                         std::to_string(sl) + ", '" + day + "', '" + clerk + "', '" + partner + "', '" + chain + "', '" + invoice +
                         "', 'admin', '现金', '行" + std::to_string(line) + "')";
            }
        }
        if (kind.ledger) {
            // Due is 20 to 519 and paid is always less, so these ledger rows have a gap between
            // the two.
            const int due = 20 + pick(500), paid = pick(due), off = pick(10), pre = pick(5);
            // Returns reverse due and paid; the other two amounts keep their sign.
            const std::string sign = kind.ledgerKind == 2 ? "-" : "";
            // The ledgers name their first two amounts differently: YS_je and SS_je in PJ_CK,
            // YF_je and SF_je in PJ_RK.
            ledgers += std::string("insert into ") + kind.ledger + (std::string(kind.ledger) == "PJ_CK" ? " (id, Dj_zt, Date_Time, YS_je, SS_je, YH_je, yfk_je, bz)"
                                                                                                    : " (id, Dj_zt, Date_Time, YF_je, SF_je, YH_je, yfk_je, bz)") +
                       " values ('" + id + "', " + std::to_string(kind.ledgerKind) + ", '" + day + "', " + sign + std::to_string(due) + ", " + sign +
                       std::to_string(paid) + ", " + std::to_string(off) + ", " + std::to_string(pre) + ", '备注" + std::to_string(doc) + "');";
        }
    }
    // A loss whose number is also in the sales ledger lists once for each part.
    lines += ",('BSX1', 9, '商品报损', 'P1', '主仓库', 4, -3, '2026-12-05 10:00:00', '张丽', '', '01', '', 'admin', '现金', '')";
    ledgers += "insert into PJ_CK (id, Dj_zt, Date_Time, YS_je, SS_je, YH_je, yfk_je, bz) values ('BSX1', 1, '2026-12-05 10:00:00', 9, 9, 0, 0, '');";
    return "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, Sl, Date_Time, Personnel_Name, DW_Name, Chain_ID, InvoiceNO, U_Name, "
           "Settlement, bz) values " + lines + ";" + ledgers;
}

// id and zt have to stay first, because historyKeyOf reads cells 0 and 1 of the joined row.
const char* const kHistoryFields[] = {"id", "zt", "ztsm", "Date_Time", "U_Name", "W_Name", "DW_Name", "Personnel_Name", "Settlement", "bz",
                                      "ys", "ss", "yh_je", "yfk_je", "qkje"};

// Each row of the data set in its load order as its fields joined by '|', amounts with four decimals.
QStringList historyRowsOf(const TClientDataSet& cds)
{
    // The walk runs on a copy so that the cursor of a data set shown in a grid stays where it is.
    // The copy has no index set, which gives the load order even when the original is sorted.
    engine::Packet packet = cds.data();
    TClientDataSet copy;
    copy.setData(std::move(packet));
    QStringList out;
    for (copy.First(); !copy.Eof(); copy.Next()) {
        QStringList cells;
        for (const char* field : kHistoryFields) {
            const TField f = copy.FieldByName(QString::fromLatin1(field));
            // Matches ys, ss and the names ending in je. Four fixed decimals make equal amounts
            // compare as equal text, whether they arrive whole or broken.
            const bool amount = QByteArray(field) == "ys" || QByteArray(field) == "ss" || QByteArray(field).endsWith("je");
            cells << (amount ? QString::number(f.AsFloat(), 'f', 4) : f.AsString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The key the list is read in: the number (without regard to case) and the kind.
std::pair<QString, int> historyKeyOf(const QString& row)
{
    // The kind is compared as a number, so 9 comes before 10, which as text it would not.
    const QStringList cells = row.split(QLatin1Char('|'));
    return {cells[0].toLower(), cells[1].toInt()};
}

// The figures under the list: its number of rows and four sums. They are reached in three ways,
// from the grid's footers, from the totals statement and by adding up rows, and compared as one
// value.
struct HistoryTotals {
    int rows = 0;
    engine::Money ys, ss, yh, qk;
    bool operator==(const HistoryTotals&) const = default;
};

void PrintTo(const HistoryTotals& t, std::ostream* os)
{
    *os << t.rows << " rows, ys " << t.ys.toString() << ", ss " << t.ss.toString() << ", yh " << t.yh.toString() << ", qk " << t.qk.toString();
}

// Adds up the loaded rows on the client, so it serves as the yardstick for totals computed by the
// server. On a list read in part it covers the loaded pages alone.
HistoryTotals historyTotalsOfRows(const TClientDataSet& cds)
{
    HistoryTotals t;
    t.rows = cds.RecordCount();
    t.ys = cds.SumMoney(QStringLiteral("ys"));
    t.ss = cds.SumMoney(QStringLiteral("ss"));
    t.yh = cds.SumMoney(QStringLiteral("yh_je"));
    t.qk = cds.SumMoney(QStringLiteral("qkje"));
    return t;
}

// Seeds the generated ledger for each test and supplies the two-month filter and the unpaged
// statement against which pages and totals are measured.
class HistoryPages : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // The same three warehouses as in twoMonths(), since the tests compare the screen's rows
        // with a statement run under that filter.
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库"), QStringLiteral("二号仓")};
        sql(historyLedgerSql(61));
    }
    // Spans the whole generated ledger, whose dates lie in November and December 2026. The
    // warehouse list is ready SQL text, quotes included; the remaining filters keep their
    // defaults.
    static THistoryFilters twoMonths()
    {
        THistoryFilters f;
        f.from = QDate(2026, 11, 1);
        f.to = QDate(2026, 12, 31);
        f.warehouseList = QStringLiteral("'主仓库','分仓库','二号仓'");
        return f;
    }
    // The one statement over the period, as the list was read before it had pages.
    static TClientDataSet* wholeList(const THistoryFilters& f, TClientDataSet& cds)
    {
        // EXPECT and not ASSERT, because this helper returns a value; after a failure the test
        // goes on with whatever the data set holds.
        EXPECT_TRUE(Select_SQL(BusinessHistorySql(f), cds));
        return &cds;
    }
};

TEST_F(HistoryPages, TheFirstPageShowsWithTheWholeListsFootersAndScrollingBringsTheRestInOrder)
{
    TClientDataSet whole;
    wholeList(twoMonths(), whole);
    // A small ledger could fit into the first page, and the paging below would then prove nothing.
    ASSERT_GT(whole.RecordCount(), 100);

    TFzhcx screen;
    // Counted in documents and kinds, not in rows: a transfer makes two groups, and one group may
    // bring several rows.
    screen.PageGroups = 20;
    screen.resize(1100, 520);
    screen.show();
    screen.DateTimePicker1->setDate(QDate(2026, 11, 1));
    screen.DateTimePicker2->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(screen.QueryButton, Qt::LeftButton);

    // The first page: twenty documents and kinds, more to come, the footers of the whole list.
    const QStringList first = historyRowsOf(screen.CDS_Zhcx);
    // A set counts each number and kind once, however many rows it has.
    std::set<std::pair<QString, int>> firstGroups;
    for (const QString& row : first) firstGroups.insert(historyKeyOf(row));
    EXPECT_EQ(firstGroups.size(), 20u);
    EXPECT_TRUE(screen.MoreRows());
    TDataSetModel* model = screen.DBGridEh1->Model();
    const HistoryTotals expected = historyTotalsOfRows(whole);
    // The footer's floating value is turned into Money, so the comparison with the summed rows is
    // exact.
    auto footer = [&](const char* field) { return engine::Money::fromDouble(model->FooterValue(model->ColumnOfField(QString::fromLatin1(field))).toDouble()); };
    // The number of rows stands in the footer of the Date_Time column.
    const HistoryTotals shown{model->FooterValue(model->ColumnOfField(QStringLiteral("Date_Time"))).toInt(), footer("ys"), footer("ss"),
                              footer("yh_je"), footer("qkje")};
    EXPECT_EQ(shown, expected);

    // Paging down to the end of the list, as a person reads it.
    screen.DBGridEh1->setFocus();
    // The limit of 400 ends the loop if the rows never run out, and the check after it then fails.
    // processEvents lets work queued by the scrolling run before the next key.
    for (int press = 0; press < 400 && screen.MoreRows(); ++press) {
        QTest::keyClick(screen.DBGridEh1, Qt::Key_PageDown);
        QApplication::processEvents();
    }
    EXPECT_FALSE(screen.MoreRows());
    const QStringList all = historyRowsOf(screen.CDS_Zhcx);
    ASSERT_GE(all.size(), first.size());
    EXPECT_EQ(all.mid(0, first.size()), first); // the pages came after the first one, which stayed
    // Equal neighbours are allowed, since several rows can share one number and kind.
    for (int i = 1; i < all.size(); ++i) EXPECT_LE(historyKeyOf(all[i - 1]), historyKeyOf(all[i])) << i;
    // Both lists are sorted before comparing because the unpaged statement may order rows of one
    // key differently.
    QStringList sortedAll = all, sortedWhole = historyRowsOf(whole);
    sortedAll.sort();
    sortedWhole.sort();
    EXPECT_EQ(sortedAll, sortedWhole); // no row missing, none twice
    // The rows now loaded add up to the footers that were shown when there was just one page.
    EXPECT_EQ(historyTotalsOfRows(screen.CDS_Zhcx), expected);
    EXPECT_EQ(model->FooterValue(model->ColumnOfField(QStringLiteral("Date_Time"))).toInt(), whole.RecordCount());
}

TEST_F(HistoryPages, ATitleClickSortsTheWholeList)
{
    TFzhcx screen;
    screen.PageGroups = 10;
    // The click further down goes to a point in the header's viewport, so the column has to lie
    // within the window's width.
    screen.resize(1300, 600);
    screen.show();
    screen.DateTimePicker1->setDate(QDate(2026, 11, 1));
    screen.DateTimePicker2->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(screen.QueryButton, Qt::LeftButton);
    // With everything already loaded, the click could not show that it fetches the remaining
    // pages.
    ASSERT_TRUE(screen.MoreRows());

    QHeaderView* header = screen.DBGridEh1->horizontalHeader();
    const int column = screen.DBGridEh1->ColumnOfField(QStringLiteral("ys"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    // Sorting the loaded page alone would put wrong rows on top, so the click has to bring in the
    // rest first.
    EXPECT_FALSE(screen.MoreRows());
    EXPECT_EQ(screen.CDS_Zhcx.IndexName().toStdString(), "px");
    TClientDataSet whole;
    wholeList(twoMonths(), whole);
    ASSERT_EQ(screen.CDS_Zhcx.RecordCount(), whole.RecordCount());
    const int ys = screen.CDS_Zhcx.FieldIndex(QStringLiteral("ys"));
    // Ascending order is checked between neighbours, with equal amounts allowed.
    for (int row = 1; row < screen.CDS_Zhcx.RecordCount(); ++row)
        EXPECT_LE(screen.CDS_Zhcx.FloatAt(row - 1, ys), screen.CDS_Zhcx.FloatAt(row, ys)) << row;
}

TEST_F(HistoryPages, AnExportWritesTheWholeList)
{
    TClientDataSet whole;
    wholeList(twoMonths(), whole);
    TScriptedUiHandler ui;
    TFzhcx screen;
    screen.PageGroups = 10;
    screen.show();
    screen.DateTimePicker1->setDate(QDate(2026, 11, 1));
    screen.DateTimePicker2->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(screen.QueryButton, Qt::LeftButton);
    // Makes sure that the export starts from a list read in part.
    ASSERT_TRUE(screen.MoreRows());

    const QString file = QString::fromStdString((programFolder.path() / "jylc.xlsx").string());
    // Answers the question for a file name with a fixed path, since a real file dialog would wait
    // for a person. It is taken out again right after the export.
    SetSaveExcelDialog([file](QWidget*) { return file; });
    ui.expectMessage(QString(), QStringLiteral("导出完成！"));
    QTest::keyClick(&screen, Qt::Key_F2);
    SetSaveExcelDialog({});
    EXPECT_TRUE(ui.done());
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(file)) << book.errorString().toStdString();
    EXPECT_EQ(book.lastRow(), whole.RecordCount() + 2); // the titles, every row and the footers
    // The export read the remaining pages into the screen's own list.
    EXPECT_FALSE(screen.MoreRows());
}

// Runs the totals statement and reads its single row, with sl as the number of rows. Which source
// the statement uses depends on the last SetReadsLedgerTotals call, so the caller sets that first.
HistoryTotals historyTotalsOf(const THistoryFilters& f)
{
    TClientDataSet totals;
    EXPECT_TRUE(Select_SQL(BusinessHistoryTotalsSql(f), totals));
    return {totals.FieldByName(QStringLiteral("sl")).AsInteger(), totals.FieldByName(QStringLiteral("ys")).AsMoney(),
            totals.FieldByName(QStringLiteral("ss")).AsMoney(), totals.FieldByName(QStringLiteral("yh_je")).AsMoney(),
            totals.FieldByName(QStringLiteral("qkje")).AsMoney()};
}

// The footers added up from the day totals by document equal those of the ledger's rows, for random
// periods, kinds, warehouses, branches, employees, counterparts and numbers, on a ledger whose
// documents also span days and warehouses within one kind, hold nulls, and were changed and cut by
// statements after they were posted.
TEST_F(HistoryPages, TheFootersFromTheDayTotalsEqualTheLedgersUnderRandomFilters)
{
    // CKM1 is one sale over two days and two warehouses, with a null price, employee, counterpart
    // and branch among its lines; DBM1 does the same for a transfer. The updates and the delete
    // then change posted rows directly, so totals kept by day have to follow a moved date, a new
    // price and a removed line.
    sql("insert into StockChange (id, Zt, P_ID, W_Name, Dj, Sl, Date_Time, Personnel_Name, DW_Name, Chain_ID, InvoiceNO) values "
        "('CKM1', 4, 'P1', '主仓库', 12.5, -2, '2026-11-30 21:00:00', '张丽', '王芳', '01', 'FP-9'),"
        "('CKM1', 4, 'P2', '分仓库', 3.3, -1, '2026-12-01 08:00:00', null, '王芳', '01', null),"
        "('CKM1', 4, 'P3', '分仓库', null, -4, '2026-12-01 08:00:00', '李强', null, null, 'FP-9'),"
        "('DBM1', 7, 'P1', '主仓库', 8.75, -3, '2026-12-10 10:00:00', '张丽', '', '01', ''),"
        "('DBM1', 8, 'P1', '二号仓', 8.75, 3, '2026-12-11 10:00:00', '李强', '', '02', ''),"
        "('DBM1', 7, 'P4', '主仓库', 1.1, -6, '2026-12-11 09:00:00', '张丽', '', '01', '');"
        "insert into PJ_CK (id, Dj_zt, Date_Time, YS_je, SS_je, YH_je, yfk_je, bz) values ('CKM1', 1, '2026-12-01 08:00:00', 40, 30, 1, 2, '');"
        "update StockChange set W_Name = '二号仓', Date_Time = '2026-11-15 09:00:00' where id = (select min(id) from StockChange where Zt = 4);"
        "update StockChange set Dj = Dj + 1.5, Personnel_Name = '李强' where Zt in (9, 10) and Sl < -2;"
        "delete from StockChange where Auto_ID in (select max(Auto_ID) from StockChange where Zt between 2 and 8 group by Zt)");
    std::mt19937 random(2026);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QString wares[] = {QStringLiteral("主仓库"), QStringLiteral("分仓库"), QStringLiteral("二号仓")};
    const QString clerks[] = {QStringLiteral("张丽"), QStringLiteral("李强")};
    const QString partners[] = {QStringLiteral("宝宝乐"), QStringLiteral("王芳")};
    // The invoice of CKM1, the front of the generated CK10xx numbers, and a lower-case piece of
    // CKM1 and DBM1.
    const QString numbers[] = {QStringLiteral("FP-9"), QStringLiteral("CK10"), QStringLiteral("m1")};
    for (int i = 0; i < 40; ++i) {
        THistoryFilters f = twoMonths();
        // Starts lie between 25 October and 2 January and periods last 1 to 45 days, so some reach
        // past the ledger on either side or miss it altogether.
        f.from = QDate(2026, 10, 25).addDays(pick(70));
        f.to = f.from.addDays(pick(45));
        f.type = pick(static_cast<int>(engine::finance::historyDocumentTypes().size()));
        // Each filter is set in a share of the cases, so they occur alone, together and not at
        // all.
        if (pick(3) == 0) f.warehouse = wares[pick(3)];
        if (pick(6) == 0) f.warehouseList = QStringLiteral("'主仓库','二号仓'");
        if (pick(4) == 0) f.partner = partners[pick(2)];
        if (pick(5) == 0) f.number = numbers[pick(3)];
        if (pick(3) == 0) f.clerk = clerks[pick(2)];
        if (pick(3) == 0) f.chainId = pick(2) ? QStringLiteral("01") : QStringLiteral("02");
        // Names the case in a failure message; with the fixed seed the same cases come up on every
        // run.
        const std::string what = "case " + std::to_string(i) + ": " + f.from.toString(Qt::ISODate).toStdString() + " to " +
                                 f.to.toString(Qt::ISODate).toStdString() + ", type " + std::to_string(f.type);
        // The switch outlasts the call, so it is set before each reading and left on true for the
        // next round.
        SetReadsLedgerTotals(true);
        const HistoryTotals fromTotals = historyTotalsOf(f);
        SetReadsLedgerTotals(false);
        const HistoryTotals fromLedger = historyTotalsOf(f);
        SetReadsLedgerTotals(true);
        EXPECT_EQ(fromTotals, fromLedger) << what;
        TClientDataSet whole;
        // A third reckoning from the listed rows themselves, which would catch an error shared by
        // both totals statements.
        wholeList(f, whole);
        EXPECT_EQ(fromTotals, historyTotalsOfRows(whole)) << what;
    }
}

struct HistoryPageCase {
    const char* what;
    // Changes a filter already set to the two months, so a case states just what differs.
    std::function<void(THistoryFilters&)> filter;
};

void PrintTo(const HistoryPageCase& c, std::ostream* os) { *os << c.what; }

// Each case gets the seeded ledger anew through the inherited SetUp.
class HistoryPageFilters : public HistoryPages, public ::testing::WithParamInterface<HistoryPageCase> {};

// Three documents and kinds a page: the pages one after the other give the statement's rows, in order,
// and the totals its sums.
TEST_P(HistoryPageFilters, PagesAndTotalsAgreeWithTheWholeStatement)
{
    THistoryFilters f = twoMonths();
    GetParam().filter(f);
    TClientDataSet whole;
    wholeList(f, whole);

    QStringList paged;
    // The default key stands before the first document, so the first round reads from the start.
    engine::finance::HistoryPageKey after;
    // 130 documents of at most two kinds and the extra loss make at most 261 groups, or 87 pages
    // of three. The limit of 500 is reached only if the key stops moving forward.
    for (int page = 0; page < 500; ++page) {
        TClientDataSet cds;
        ASSERT_TRUE(Select_SQL(BusinessHistoryPageSql(f, after, 3), cds));
        // The end shows as an empty page, so one more read follows the last page with rows.
        if (cds.IsEmpty()) break;
        const QStringList rows = historyRowsOf(cds);
        paged << rows;
        cds.Last();
        // The next page begins after this row's number and kind. The number is taken from the
        // field, because historyKeyOf lowers its case, and is quoted since the key goes into the
        // statement as SQL text.
        after = {QuotedStr(cds.FieldByName(QStringLiteral("id")).AsString()).toStdString(), historyKeyOf(rows.last()).second};
    }
    for (int i = 1; i < paged.size(); ++i) EXPECT_LE(historyKeyOf(paged[i - 1]), historyKeyOf(paged[i])) << i;
    QStringList sortedWhole = historyRowsOf(whole);
    sortedWhole.sort();
    paged.sort();
    // Sorted on both sides, the lists differ if a group is lost, read twice or cut apart where two
    // pages meet.
    EXPECT_EQ(paged, sortedWhole);

    TClientDataSet totals;
    ASSERT_TRUE(Select_SQL(BusinessHistoryTotalsSql(f), totals));
    const HistoryTotals summed{totals.FieldByName(QStringLiteral("sl")).AsInteger(), totals.FieldByName(QStringLiteral("ys")).AsMoney(),
                               totals.FieldByName(QStringLiteral("ss")).AsMoney(), totals.FieldByName(QStringLiteral("yh_je")).AsMoney(),
                               totals.FieldByName(QStringLiteral("qkje")).AsMoney()};
    // Without a matching row, as in the case of the operator without warehouses, the sums must
    // read as zero.
    EXPECT_EQ(summed, historyTotalsOfRows(whole));
}

// The quote case would widen the list to other documents if its text were taken as SQL. 5 December
// is the day of the loss BSX1, which also has a row in the sales ledger, so that day lists both of
// its parts.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryPageFilters,
    ::testing::Values(HistoryPageCase{"every document", [](THistoryFilters&) {}},
                      HistoryPageCase{"sales", [](THistoryFilters& f) { f.type = 3; }},
                      HistoryPageCase{"transfers", [](THistoryFilters& f) { f.type = 5; }},
                      HistoryPageCase{"losses", [](THistoryFilters& f) { f.type = 6; }},
                      HistoryPageCase{"one warehouse", [](THistoryFilters& f) { f.warehouse = QStringLiteral("分仓库"); }},
                      HistoryPageCase{"an operator without warehouses", [](THistoryFilters& f) { f.warehouseList = QStringLiteral("'无'"); }},
                      HistoryPageCase{"a counterpart", [](THistoryFilters& f) { f.partner = QStringLiteral("宝宝乐"); }},
                      HistoryPageCase{"a number or an invoice", [](THistoryFilters& f) { f.number = QStringLiteral("FP-3"); }},
                      HistoryPageCase{"a quote in the number is only text", [](THistoryFilters& f) { f.number = QStringLiteral("' or '1'='1"); }},
                      HistoryPageCase{"one employee", [](THistoryFilters& f) { f.clerk = QStringLiteral("李强"); }},
                      HistoryPageCase{"one branch", [](THistoryFilters& f) { f.chainId = QStringLiteral("02"); }},
                      HistoryPageCase{"one day", [](THistoryFilters& f) { f.from = f.to = QDate(2026, 12, 5); }},
                      HistoryPageCase{"a week across the months", [](THistoryFilters& f) {
                                          f.from = QDate(2026, 11, 27);
                                          f.to = QDate(2026, 12, 3);
                                      }}),
    testing_support::NamedBy<&HistoryPageCase::what>());

} // namespace
