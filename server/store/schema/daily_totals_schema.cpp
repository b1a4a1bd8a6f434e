// The period totals of the ledgers that the reports of whole days and months add up instead of the
// ledger rows: per day (and per month) of the stock ledger by branch, warehouse, product and kind;
// per day of the sales and purchase lines by partner; per day of the stock ledger by handler and
// operator (without the product: the reports of a shop's whole trade read these few rows); per day of
// the sales-side ledger PJ_CK by branch, warehouse, kind, operator and handler; per day of the stock
// ledger by document and kind (the business history's footers).
//
// Triggers on StockChange and PJ_CK keep every table in the writing statement's own transaction, so
// that postings, undos, statements sent through Exe_SQL and tools all keep them right. Each trigger
// adds the row's figures to its group (an update, or an insert of the new group) or takes them away; a group whose last row went
// is deleted, so a group exists exactly while ledger rows of it exist. Key columns hold '' (kind 0)
// where the ledger holds null, so that a null never makes a second group.
//
// A write transaction of the server defers the ledger rows it appends: their triggers stand aside for
// rows above the marks in LedgerTotalsPending, and just before the commit the rows are summed per
// group and each group is added to its row once (foldDeferredLedgerTotals), instead of an update per
// row and table: a document's lines share their partner and staff groups, and a document's header is
// counted once however often the posting rewrites it.
// Rows at or below the mark (updated or deleted by the transaction) still go through the triggers, so
// every row is counted exactly once either way.
//
// The ledgers have no insert triggers at all: a statement that fires a trigger keeps a statement
// journal, a copy of every page it changes, and for a single-row insert into the stock ledger (a page of
// each of its many indexes) that copy cost several times the insert itself, even when the trigger's
// condition skipped it. Their rows are counted by the fold alone, so every write of a ledger runs
// between deferLedgerTotals and foldDeferredLedgerTotals: the server's writes and its exclusive work do.
// A row inserted at or below the mark (an id given in the statement) cannot be told from the rows the
// triggers count; the connection notices such an insert, and the fold then refills that ledger's
// tables instead.
//
// Every table is described by one TTotalsTable below; the tables, their triggers, the fold and the
// statements that refill them from the ledgers (the migration's first fill and the rebuild command) are
// all written from that description.
#include "server/store/schema.h"

#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/stock_posting.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace server::store {

using engine::posting::Query;

namespace {

// An expression over one ledger row, "@" standing for the row ("new.", "old." or nothing).
struct TotalsColumn {
    const char* name;
    const char* declaration; // the column's type
    const char* expression;
};

struct TotalsTable {
    const char* name;
    const char* ledger;                // StockChange or PJ_CK
    const char* rows;                  // which ledger rows it counts (over "@"), or empty
    std::vector<TotalsColumn> keys;    // the group
    std::vector<TotalsColumn> sums;    // added up per group; the first counts the rows
    const char* watched;               // the ledger columns whose change moves a row between groups or figures
    const char* migration = "totals-001"; // the migration that made it
    bool closedDaysOnly = false;       // counts only the rows of the days before the open ones (below)
};

// The one row of this table, while it exists (only inside a write transaction), holds each ledger's
// highest rowid when the transaction began, in a column named after the ledger.
const char* const kPendingTable =
    "create table if not exists LedgerTotalsPending (StockChange integer not null, PJ_CK integer not null);\n";
// The totals of the stock ledger hold its rows of the days before First_Day, the one row of this table:
// a posting of the open days (today's, as a shop posts) adds no row to them, which would cost it two
// updates per line and three per document. The reports add the rows of the open days to what the
// totals hold: the stock totals by product from StockChangeOfOpenDays, the others through a view of
// each table and the open days' rows in its columns (<table>OfAllDays). A write that appends a row of
// a later day has the days before it closed (never today or later): their rows are added to the
// totals, and First_Day moves on to the first day not closed; a rebuild keeps the open days, work that
// rewrites the ledgers (withTotalsRefilledAfter) opens only the ledger's last day, or the days from
// today. Rows without a date ('') are always closed.
// The days are closed a few rows per write, so that no posting pays for a whole day's rows (after an
// import, a day may hold hundreds of thousands): Close_Before is the day before which every day is to
// be closed, and the rows of First_Day up to rowid Closed_Row are closed already.
// A posting dated before First_Day (yesterday's receipt entered today) is left open as well, as a
// posting of today is: the rows above Late_Row of the closed days are the late rows, not yet in the
// totals, which the reports read beside the open days' rows. They are closed with the next close of
// the days (Close_Before stays set until they are), or at once by the writes that find more than
// lateRowsKept() rows above Late_Row. Without late rows Late_Row is kNoLateRows.
const std::string kOpenDaysColumns = "(First_Day varchar(10) collate nocase not null, Closed_Row integer not null default 0, "
                                     "Close_Before varchar(10) collate nocase not null default '', "
                                     "Late_Row integer not null default 9223372036854775807)";
const std::string kOpenDaysTable =
    "create table if not exists StockTotalsOpenDays " + kOpenDaysColumns + ";\n"
    "insert into StockTotalsOpenDays (First_Day) select '0000-00-00' where not exists (select 1 from StockTotalsOpenDays);\n";
const char* const kFirstOpenDay = "coalesce((select First_Day from StockTotalsOpenDays), '~')";
const char* const kClosedRow = "coalesce((select Closed_Row from StockTotalsOpenDays), 0)";
constexpr long long kNoLateRows = 9223372036854775807LL;
const char* const kLateRow = "coalesce((select Late_Row from StockTotalsOpenDays), 9223372036854775807)";
// The days are closed up to today at most: a document dated in the future (a year typed wrong) leaves
// the days from today on open, so that today's postings still add nothing to the totals.
std::string& todayForTests()
{
    static std::string day;
    return day;
}

// How many rows above Late_Row the reports may have to read: beyond it, each write closes late rows.
constexpr long long kLateRowsKept = 50000;
long long& lateRowsKeptForTests()
{
    static long long rows = -1;
    return rows;
}
long long lateRowsKept() { return lateRowsKeptForTests() >= 0 ? lateRowsKeptForTests() : kLateRowsKept; }

// The postings' own today.
std::string totalsToday()
{
    if (!todayForTests().empty()) return todayForTests();
    return engine::posting::PostingTime::now().dateTime.substr(0, 10);
}

// Never before '0000-00-00': a day after every row without a date.
std::string openOnlyTheLastDay()
{
    return "update StockTotalsOpenDays set Closed_Row = 0, Close_Before = '', Late_Row = 9223372036854775807, First_Day = "
           "max(min((select coalesce(max(substr(Date_Time, 1, 10)), '') from StockChange), '" + totalsToday() + "'), '0000-00-00');\n";
}
// The rows of the open days one write closes besides its own: a day's rows are closed over the writes
// that follow it.
constexpr long long kRowsClosedPerWrite = 2000;
const char* const kMarkEveryLedger = "coalesce((select max(rowid) from StockChange), 0), coalesce((select max(rowid) from PJ_CK), 0)";

const char* const kDayKey = "coalesce(substr(@Date_Time, 1, 10), '')";
const char* const kMonthKey = "coalesce(substr(@Date_Time, 1, 7), '')";
const char* const kText = "varchar(50) collate nocase not null";
const char* const kName = "varchar(200) collate nocase not null";
const char* const kKind = "integer not null";
const char* const kSum = "real not null default 0";
const char* const kMoney = "money real not null default 0";
const char* const kCount = "integer not null default 0";

std::vector<TotalsColumn> stockSums()
{
    return {{"Lines", kCount, "1"},
            {"Sl", kSum, "coalesce(@Sl, 0)"},
            {"Unit_SL", kSum, "coalesce(@Unit_SL, 0)"},
            {"Abs_Sl", kSum, "abs(coalesce(@Sl, 0))"},
            {"Abs_Unit_SL", kSum, "abs(coalesce(@Unit_SL, 0))"},
            {"Amount", kMoney, "coalesce(@Dj * @dzl * @Sl, 0)"},
            {"Abs_Amount", kMoney, "coalesce(@Dj * @dzl * abs(@Sl), 0)"},
            {"List_Amount", kMoney, "coalesce(@Dj * @Sl, 0)"},
            {"Abs_List_Amount", kMoney, "coalesce(@Dj * abs(@Sl), 0)"},
            {"Cost", kMoney, "coalesce(@Cb * @Sl, 0)"},
            {"Tcje", kMoney, "coalesce(@tcje, 0)"}};
}

std::vector<TotalsColumn> lineSums()
{
    return {{"Lines", kCount, "1"},
            {"Sl", kSum, "coalesce(@Sl, 0)"},
            {"Unit_SL", kSum, "coalesce(@Unit_SL, 0)"},
            {"Amount", kMoney, "coalesce(@Dj * @dzl * @Sl, 0)"},
            {"List_Amount", kMoney, "coalesce(@Dj * @Sl, 0)"},
            {"Cost", kMoney, "coalesce(@Cb * @Sl, 0)"},
            {"Tcje", kMoney, "coalesce(@tcje, 0)"}};
}

// Till documents are numbered "LS...": 1 for them, 0 for the others, 2 for a row without a number.
const char* const kTillKey = "coalesce(@id like 'LS%', 2)";

// Auto_ID: a row given another id moves across the mark.
const char* const kStockWatched = "Auto_ID, id, Zt, P_ID, W_Name, Chain_ID, Date_Time, Dj, dzl, Sl, Unit_SL, Cb, tcje";
const char* const kLineWatched = "Auto_ID, id, Zt, W_Name, Chain_ID, Date_Time, Dj, dzl, Sl, Unit_SL, Cb, tcje, DW_ID, DW_Name, Personnel_Name, U_Name";
const char* const kDocumentWatched = "Auto_ID, id, Zt, W_Name, Chain_ID, Date_Time, DW_Name, Personnel_Name, InvoiceNO, Dj, Sl";

const std::vector<TotalsTable>& totalsTables()
{
    static const std::vector<TotalsTable> tables = {
        {"DailyStockTotal", "StockChange", "",
         {{"Day", "varchar(10) collate nocase not null", kDayKey},
          {"Chain_ID", kText, "coalesce(@Chain_ID, '')"},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"P_ID", kText, "coalesce(@P_ID, '')"},
          {"Zt", kKind, "coalesce(@Zt, 0)"}},
         stockSums(), kStockWatched, "totals-001", true},
        {"MonthlyStockTotal", "StockChange", "",
         {{"Month", "varchar(7) collate nocase not null", kMonthKey},
          {"Chain_ID", kText, "coalesce(@Chain_ID, '')"},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"P_ID", kText, "coalesce(@P_ID, '')"},
          {"Zt", kKind, "coalesce(@Zt, 0)"}},
         stockSums(), kStockWatched, "totals-001", true},
        {"DailyPartnerTotal", "StockChange", "@Zt in (2, 3, 4, 5)",
         {{"Day", "varchar(10) collate nocase not null", kDayKey},
          {"Chain_ID", kText, "coalesce(@Chain_ID, '')"},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"DW_ID", kText, "coalesce(@DW_ID, '')"},
          {"DW_Name", kName, "coalesce(@DW_Name, '')"},
          {"Zt", kKind, "coalesce(@Zt, 0)"},
          {"Till", kKind, kTillKey}},
         lineSums(), kLineWatched, "totals-001", true},
        {"DailyStaffTotal", "StockChange", "",
         {{"Day", "varchar(10) collate nocase not null", kDayKey},
          {"Chain_ID", kText, "coalesce(@Chain_ID, '')"},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"Personnel_Name", kText, "coalesce(@Personnel_Name, '')"},
          {"U_Name", kText, "coalesce(@U_Name, '')"},
          {"Zt", kKind, "coalesce(@Zt, 0)"},
          {"Till", kKind, kTillKey}},
         stockSums(), kLineWatched, "totals-001", true},
        {"DailySalesTotal", "PJ_CK", "",
         {{"Day", "varchar(10) collate nocase not null", kDayKey},
          {"Chain_ID", kText, "coalesce(@Chain_ID, '')"},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"Dj_zt", kKind, "coalesce(@Dj_zt, 0)"},
          {"U_Name", kText, "coalesce(@U_Name, '')"},
          {"Personnel_Name", kText, "coalesce(@Personnel_Name, '')"}},
         {{"Docs", kCount, "1"},
          {"YS_je", kMoney, "coalesce(@YS_je, 0)"},
          {"SS_je", kMoney, "coalesce(@SS_je, 0)"},
          {"YH_je", kMoney, "coalesce(@YH_je, 0)"},
          {"yfk_je", kMoney, "coalesce(@yfk_je, 0)"},
          {"XS_CB", kMoney, "coalesce(@XS_CB, 0)"},
          {"FK_Xj", kMoney, "coalesce(@FK_Xj, 0)"},
          {"FK_Czk", kMoney, "coalesce(@FK_Czk, 0)"},
          {"FK_Xyk", kMoney, "coalesce(@FK_Xyk, 0)"},
          {"FK_Djq", kMoney, "coalesce(@FK_Djq, 0)"},
          {"FK_jf", kMoney, "coalesce(@FK_jf, 0)"},
          {"FK_Zfb", kMoney, "coalesce(@FK_Zfb, 0)"},
          {"FK_Wx", kMoney, "coalesce(@FK_Wx, 0)"},
          {"FK_Qt1", kMoney, "coalesce(@FK_Qt1, 0)"},
          {"FK_Qt2", kMoney, "coalesce(@FK_Qt2, 0)"}},
         "Date_Time, Chain_ID, W_Name, Dj_zt, U_Name, Personnel_Name, YS_je, SS_je, YH_je, yfk_je, XS_CB, FK_Xj, FK_Czk, FK_Xyk, "
         "FK_Djq, FK_jf, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2"},
        // Per day and document and kind, with every column the business history filters its lines by:
        // its footers add up a period's documents from here (a few a day) instead of their lines.
        {"DailyDocumentTotal", "StockChange", "",
         {{"Day", "varchar(10) collate nocase not null", kDayKey},
          {"id", kText, "coalesce(@id, '')"},
          {"Zt", kKind, "coalesce(@Zt, 0)"},
          {"Chain_ID", kText, "coalesce(@Chain_ID, '')"},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"DW_Name", kName, "coalesce(@DW_Name, '')"},
          {"Personnel_Name", kText, "coalesce(@Personnel_Name, '')"},
          {"InvoiceNO", kText, "coalesce(@InvoiceNO, '')"}},
         {{"Lines", kCount, "1"}, {"Abs_List_Amount", kMoney, "coalesce(@Dj * abs(@Sl), 0)"}},
         kDocumentWatched, "totals-003", true},
        // Per product first, then day, warehouse and kind, of the sales and sales returns: the lists of
        // every product's sales (the last sale day, the sales since a receipt, the quantity sold) read it
        // in its key's order, where the ledger's lines would have to be sorted by product, since no
        // index of the ledger holds its sales by product. Closed days only, so the tills' postings of
        // the day never write it.
        {"DailyProductSaleTotal", "StockChange", "@Zt in (4, 5)",
         {{"P_ID", kText, "coalesce(@P_ID, '')"},
          {"Day", "varchar(10) collate nocase not null", kDayKey},
          {"W_Name", kText, "coalesce(@W_Name, '')"},
          {"Zt", kKind, "coalesce(@Zt, 0)"}},
         {{"Lines", kCount, "1"}, {"Unit_SL", kSum, "coalesce(@Unit_SL, 0)"}},
         "Auto_ID, Zt, P_ID, W_Name, Date_Time, Unit_SL", "totals-009", true},
        // The closed days' sale lines by product and day, each a group of its own (its Auto_ID): a
        // product's ledger finds its sales here, where the ledger's indexes would have it read every
        // sale of the period. Closed days only, like the table above.
        {"ClosedSaleLine", "StockChange", "@Zt = 4",
         {{"P_ID", kText, "coalesce(@P_ID, '')"},
          {"Day", "varchar(10) collate nocase not null", kDayKey},
          {"Auto_ID", "integer not null", "@Auto_ID"}},
         {{"Lines", kCount, "1"}}, "Auto_ID, Zt, P_ID, Date_Time", "totals-009", true},
    };
    return tables;
}

// The expression with its row named: "@Sl" becomes "new.Sl".
std::string onRow(const char* expression, const std::string& row)
{
    std::string out;
    for (const char* c = expression; *c; ++c) {
        if (*c == '@') out += row;
        else out += *c;
    }
    return out;
}


// A key's expression as its group is told apart: text keys without regard to case, as the table's key
// compares them (an expression over a column loses the column's collation).
bool caseBlind(const TotalsColumn& c) { return std::string(c.declaration).find("nocase") != std::string::npos; }

std::string groupKey(const TotalsColumn& c, const std::string& row) { return onRow(c.expression, row) + (caseBlind(c) ? " collate nocase" : ""); }

std::string names(const std::vector<TotalsColumn>& columns)
{
    std::string out;
    for (const TotalsColumn& c : columns) out += (out.empty() ? "" : ", ") + std::string(c.name);
    return out;
}

std::string createTable(const TotalsTable& t)
{
    std::string sql = std::string("create table if not exists ") + t.name + " (\n";
    for (const TotalsColumn& c : t.keys) sql += std::string("    ") + c.name + " " + c.declaration + ",\n";
    for (const TotalsColumn& c : t.sums) sql += std::string("    ") + c.name + " " + c.declaration + ",\n";
    return sql + "    primary key (" + names(t.keys) + ")\n) without rowid;\n";
}

// Adds the figures of one ledger row to its group (sign "+") or takes them away ("-"): the group's row
// is updated, or made when the update found none. (No upsert: the till's SQLCipher is SQLite 3.15, and
// its tests run this schema.) Within a trigger changes() counts the trigger's own last statement.
std::string addRow(const TotalsTable& t, const std::string& row, const char* sign)
{
    std::string keys, sets, values;
    for (const TotalsColumn& c : t.keys) {
        keys += std::string(keys.empty() ? "" : " and ") + c.name + " = " + onRow(c.expression, row);
        values += (values.empty() ? "" : ", ") + onRow(c.expression, row);
    }
    for (const TotalsColumn& c : t.sums) {
        const std::string figure = std::string(sign[0] == '-' ? "-(" : "(") + onRow(c.expression, row) + ")";
        sets += std::string(sets.empty() ? "" : ", ") + c.name + " = " + c.name + " + " + figure;
        values += ", " + figure;
    }
    return std::string("update ") + t.name + " set " + sets + " where " + keys + "; insert into " + t.name + " (" + names(t.keys) +
           ", " + names(t.sums) + ") select " + values + " where changes() = 0;";
}

// Deletes the group of the row when no ledger row of it is left.
std::string dropEmptyGroup(const TotalsTable& t, const std::string& row)
{
    std::string where;
    for (const TotalsColumn& c : t.keys) where += std::string(where.empty() ? "" : " and ") + c.name + " = " + onRow(c.expression, row);
    return std::string("delete from ") + t.name + " where " + where + " and " + t.sums.front().name + " = 0;";
}

// Whether the row lies in a day before the first open day (given as `firstOpen`): a row appended by the
// running write is closed exactly then (Closed_Row lies below it).
std::string inClosedDayBefore(const std::string& row, const std::string& firstOpen) { return onRow(kDayKey, row) + " < " + firstOpen; }
// Whether the tables hold the row: a closed day's, or the first open day's up to Closed_Row, and not a
// late row.
std::string inClosedDay(const std::string& row)
{
    return "((" + inClosedDayBefore(row, kFirstOpenDay) + " or (" + onRow(kDayKey, row) + " = " + kFirstOpenDay + " and " + row +
           "rowid <= " + kClosedRow + ")) and " + row + "rowid <= " + kLateRow + ")";
}

std::string when(const TotalsTable& t, const std::string& row)
{
    std::string condition = *t.rows ? onRow(t.rows, row) : std::string();
    if (t.closedDaysOnly) condition += (condition.empty() ? "" : " and ") + inClosedDay(row);
    // The triggers count the rows at or below the mark, the fold the others.
    condition += (condition.empty() ? "" : " and ") + row + "rowid <= coalesce((select " + t.ledger +
                 " from LedgerTotalsPending), 9223372036854775807)";
    return condition.empty() ? std::string() : " when " + condition;
}

const TotalsTable& totalsTable(std::string_view name)
{
    const auto& all = totalsTables();
    return *std::find_if(all.begin(), all.end(), [name](const TotalsTable& t) { return t.name == name; });
}

// The ledger's rows of the open days (over its index of days). Their Day and Month are given as "+"
// expressions, which no index serves: a report's range of days is then checked row by row on the
// open days' rows, instead of leading SQLite through the index from the range's first day.
const char* const kOpenDay = "+substr(Date_Time, 1, 10)";
const char* const kOpenMonth = "+substr(Date_Time, 1, 7)";

// The rows of the open days over the index of days, and the late rows over the rowids above Late_Row,
// in `columns`.
std::string openDaysRows(const TotalsTable& t, const std::string& columns)
{
    const std::string counted = *t.rows ? " and " + onRow(t.rows, "") : "";
    return "select " + columns + " from " + t.ledger + " where substr(Date_Time, 1, 10) >= " + kFirstOpenDay + " and (" + kOpenDay +
           " > " + kFirstOpenDay + " or +rowid > " + kClosedRow + ")" + counted + " union all select " + columns + " from " + t.ledger +
           " where rowid > " + kLateRow + " and " + inClosedDayBefore("", kFirstOpenDay) + counted;
}

// A ledger row's keys and figures in the columns of table `t`, a row its own group (Lines 1).
std::string openDaysColumns(const TotalsTable& t)
{
    std::string columns;
    for (const TotalsColumn& c : t.keys) {
        const std::string_view name = c.name;
        const std::string value = name == "Day" ? kOpenDay : name == "Month" ? kOpenMonth : groupKey(c, "");
        columns += (columns.empty() ? "" : ", ") + value + " as " + c.name;
    }
    for (const TotalsColumn& c : t.sums) columns += ", " + onRow(c.expression, "") + " as " + c.name;
    return columns;
}

bool byProduct(const TotalsTable& t)
{
    return std::any_of(t.keys.begin(), t.keys.end(), [](const TotalsColumn& c) { return std::string_view(c.name) == "P_ID"; });
}

std::string dropOpenDaysViews()
{
    std::string sql = "drop view if exists StockChangeOfOpenDays;\n";
    for (const TotalsTable& t : totalsTables())
        if (t.closedDaysOnly && !byProduct(t)) sql += std::string("drop view if exists ") + t.name + "OfAllDays;\n";
    return sql;
}

// The stock ledger's rows of the open days in the columns of the stock totals, with their Day and Month;
// and for each other table that holds closed days only, the table's rows with the open days' rows.
std::string createOpenDaysViews()
{
    const TotalsTable& stock = totalsTable("DailyStockTotal");
    std::string sql = dropOpenDaysViews() + "create view StockChangeOfOpenDays as " +
                      openDaysRows(stock, std::string(kOpenMonth) + " as Month, " + openDaysColumns(stock)) + ";\n";
    for (const TotalsTable& t : totalsTables()) {
        if (!t.closedDaysOnly || byProduct(t)) continue;
        const std::string view = std::string(t.name) + "OfAllDays";
        sql += "create view " + view + " as select " + names(t.keys) + ", " + names(t.sums) + " from " +
               t.name + " union all " + openDaysRows(t, openDaysColumns(t)) + ";\n";
    }
    return sql;
}

// Inserts fire no trigger: the appended rows are counted by the fold alone.
std::string createTriggers(const TotalsTable& t)
{
    const std::string base = std::string(t.name) + "_from_" + t.ledger;
    std::string sql;
    sql += "create trigger if not exists " + base + "_delete after delete on " + t.ledger + when(t, "old.") + " begin " +
           addRow(t, "old.", "-") + " " + dropEmptyGroup(t, "old.") + " end;\n";
    // An update takes the old row away and adds the new one; either may lie outside the rows counted.
    sql += "create trigger if not exists " + base + "_update_old after update of " + t.watched + " on " + t.ledger + when(t, "old.") +
           " begin " + addRow(t, "old.", "-") + " " + dropEmptyGroup(t, "old.") + " end;\n";
    sql += "create trigger if not exists " + base + "_update_new after update of " + t.watched + " on " + t.ledger + when(t, "new.") +
           " begin " + addRow(t, "new.", "+") + " end;\n";
    return sql;
}

std::string dropTriggers(const TotalsTable& t)
{
    const std::string base = std::string(t.name) + "_from_" + t.ledger;
    std::string sql;
    for (const char* which : {"_insert", "_delete", "_update_old", "_update_new"}) sql += "drop trigger if exists " + base + which + ";\n";
    return sql;
}

std::string refill(const TotalsTable& t)
{
    std::string keys, sums;
    for (const TotalsColumn& c : t.keys) keys += (keys.empty() ? "" : ", ") + groupKey(c, "");
    for (const TotalsColumn& c : t.sums) sums += std::string(", sum(") + onRow(c.expression, "") + ")";
    std::string rows = *t.rows ? onRow(t.rows, "") : std::string();
    if (t.closedDaysOnly) rows += (rows.empty() ? "" : " and ") + inClosedDay("");
    return std::string("delete from ") + t.name + ";\ninsert into " + t.name + " (" + names(t.keys) + ", " + names(t.sums) + ") select " +
           keys + sums + " from " + t.ledger + (rows.empty() ? std::string() : " where " + rows) + " group by " + keys + ";\n";
}

// The fold of one ledger: one read of the rows above the mark (found by their rowid alone) gives every
// table fed by that ledger its keys, figures and row condition, each distinct expression read once; the
// figures are summed per group here (SQLite's grouping sorts, which costs more than the rows of a
// document), and each group is added to its row, or its row made, by the table's two statements.
// The fold's statements are prepared once per connection and named by their slot in the plan.
struct TableFold {
    const TotalsTable* table;
    std::vector<int> keyColumns, sumColumns; // positions in the ledger's read
    int condition = -1;                      // the position of the table's row condition, or -1
    std::vector<bool> caseBlindKeys;         // per key: told apart without regard to case
    std::vector<bool> wholeSums;             // per sum: an integer column
    std::size_t update = 0, insert = 0;      // slots: sums then keys; keys then sums
    std::size_t insertIfNew = 0;             // slot: the insert that leaves a row already there alone
    std::size_t index = 0;                   // the table's place among every ledger's tables
    bool closedDaysOnly = false;
};

struct LedgerFold {
    const char* ledger;
    std::size_t rows = 0;                         // slot of the read of the rows above the mark
    std::vector<bool> textColumns, figureColumns; // per column of the read: wanted as a key's text, as a figure
    std::vector<TableFold> tables;
    int dayColumn = -1;        // the position of the row's day in the read, when a table holds closed days only
    std::size_t dayRows = 0;   // then the slot of the read of the rows of day ?1 above rowid ?2 up to ?4, at most ?3, with their rowid
    std::size_t nextDay = 0;   // of the first day after ?1 and before ?2 that has rows
    std::size_t lastDay = 0;   // and of the latest day of the rows above the mark ?1, and their number
    std::size_t lateRows = 0;  // of the rows above rowid ?1, at most ?2, in rowid order with their rowid
    std::size_t lateAbove = 0; // of whether a row above the mark ?1 lies before the day ?2
    std::size_t highest = 0;   // of the highest rowid
    bool closedDaysOnly = false; // every table holds closed days only: the read skips the open days' rows (?2)
};

// The most keys and figures a totals table has: a group keeps them in place.
constexpr std::size_t kMostKeys = 8, kMostSums = 16;

struct FoldPlan {
    std::vector<std::string> statements; // by slot
    std::vector<LedgerFold> ledgers;
    std::size_t tables = 0;
    std::size_t slotOf(std::string sql)
    {
        statements.push_back(std::move(sql));
        return statements.size() - 1;
    }
};

bool holdsWholeNumbers(const TotalsColumn& c) { return std::string(c.declaration).rfind("integer", 0) == 0; }

TableFold tableFold(FoldPlan& plan, const TotalsTable& t, const std::function<int(const std::string&)>& columnOf)
{
    TableFold f{&t, {}, {}, -1, {}, {}};
    // Kept off the ledger's indexes by "+": as a condition of the read it would lead to every row of a kind.
    if (*t.rows) f.condition = columnOf(onRow(t.rows, "+"));
    std::string sets, where, marks;
    for (const TotalsColumn& c : t.keys) {
        f.keyColumns.push_back(columnOf(onRow(c.expression, "")));
        f.caseBlindKeys.push_back(caseBlind(c));
        where += std::string(where.empty() ? "" : " and ") + c.name + " = ?";
        marks += std::string(marks.empty() ? "" : ", ") + "?";
    }
    for (const TotalsColumn& c : t.sums) {
        f.sumColumns.push_back(columnOf(onRow(c.expression, "")));
        f.wholeSums.push_back(holdsWholeNumbers(c));
        sets += std::string(sets.empty() ? "" : ", ") + c.name + " = " + c.name + " + ?";
        marks += ", ?";
    }
    if (t.keys.size() > kMostKeys || t.sums.size() > kMostSums) throw std::logic_error(std::string("too many totals columns in ") + t.name);
    const std::string columns = std::string(" into ") + t.name + " (" + names(t.keys) + ", " + names(t.sums) + ") values (" + marks + ")";
    f.update = plan.slotOf(std::string("update ") + t.name + " set " + sets + " where " + where);
    f.insert = plan.slotOf("insert" + columns);
    f.insertIfNew = plan.slotOf("insert or ignore" + columns);
    f.index = plan.tables++;
    f.closedDaysOnly = t.closedDaysOnly;
    return f;
}

LedgerFold ledgerFold(FoldPlan& plan, const char* ledger)
{
    LedgerFold fold{ledger, 0, {}, {}, {}};
    std::vector<std::string> expressions;
    auto columnOf = [&expressions](const std::string& expression) {
        const auto found = std::find(expressions.begin(), expressions.end(), expression);
        if (found != expressions.end()) return static_cast<int>(found - expressions.begin());
        expressions.push_back(expression);
        return static_cast<int>(expressions.size()) - 1;
    };
    for (const TotalsTable& t : totalsTables())
        if (std::string_view(t.ledger) == ledger) fold.tables.push_back(tableFold(plan, t, columnOf));
    const bool closesDays = std::any_of(fold.tables.begin(), fold.tables.end(), [](const TableFold& f) { return f.closedDaysOnly; });
    fold.closedDaysOnly = std::all_of(fold.tables.begin(), fold.tables.end(), [](const TableFold& f) { return f.closedDaysOnly; });
    if (closesDays) fold.dayColumn = columnOf(onRow(kDayKey, ""));
    std::string list;
    for (const std::string& e : expressions) list += (list.empty() ? "" : ", ") + e;
    const std::string read = "select " + list + " from " + ledger;
    fold.rows = plan.slotOf(read + " where rowid > ?1" + (fold.closedDaysOnly ? " and " + inClosedDayBefore("", "?2") : std::string()));
    if (closesDays) {
        // Over the ledger's index of days, which the expression names as it stands (its rows in rowid order).
        fold.dayRows = plan.slotOf("select " + list + ", rowid from " + ledger +
                                   " where substr(Date_Time, 1, 10) = ?1 and rowid > ?2 and rowid <= ?4 order by rowid limit ?3");
        fold.nextDay = plan.slotOf(std::string("select min(substr(Date_Time, 1, 10)) from ") + ledger +
                                   " where substr(Date_Time, 1, 10) > ?1 and substr(Date_Time, 1, 10) < ?2");
        // Not through the index of days: SQLite would walk it down from the ledger's latest day, past
        // every older row of the days after this write's, to find a row above the mark.
        fold.lastDay = plan.slotOf(std::string("select coalesce(max(substr(Date_Time, 1, 10)), ''), count(*) from ") + ledger +
                                   " not indexed where rowid > ?1");
        fold.lateRows = plan.slotOf("select " + list + ", rowid from " + ledger + " where rowid > ?1 order by rowid limit ?2");
        fold.lateAbove = plan.slotOf(std::string("select 1 from ") + ledger + " where rowid > ?1 and " + inClosedDayBefore("", "?2") + " limit 1");
        fold.highest = plan.slotOf(std::string("select coalesce(max(rowid), 0) from ") + ledger);
    }
    fold.textColumns.assign(expressions.size(), false);
    if (closesDays) fold.textColumns[static_cast<std::size_t>(fold.dayColumn)] = true;
    fold.figureColumns.assign(expressions.size(), false);
    for (const TableFold& f : fold.tables) {
        for (int column : f.keyColumns) fold.textColumns[static_cast<std::size_t>(column)] = true;
        for (int column : f.sumColumns) fold.figureColumns[static_cast<std::size_t>(column)] = true;
        if (f.condition >= 0) fold.figureColumns[static_cast<std::size_t>(f.condition)] = true;
    }
    return fold;
}

const FoldPlan& foldPlan()
{
    static const FoldPlan plan = [] {
        FoldPlan p;
        for (const char* ledger : {"StockChange", "PJ_CK"}) p.ledgers.push_back(ledgerFold(p, ledger));
        return p;
    }();
    return plan;
}

// What the fold keeps for its connection: the plan's statements, each prepared when first run, and
// per table whether its last fold found most of its groups new (then it inserts first).
struct FoldState final : Database::Attachment {
    std::vector<sqlite3_stmt*> statements;
    std::vector<bool> mostlyNew;
    FoldState(const FoldState&) = delete;
    FoldState& operator=(const FoldState&) = delete;
    FoldState(std::size_t slots, std::size_t tables) : statements(slots, nullptr), mostlyNew(tables, false) {}
    ~FoldState() override
    {
        for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    }
};

FoldState& foldStateOf(Database& db)
{
    std::unique_ptr<Database::Attachment>& held = db.foldState();
    if (!held) held = std::make_unique<FoldState>(foldPlan().statements.size(), foldPlan().tables);
    return static_cast<FoldState&>(*held);
}

// One of the plan's statements in use: its texts are bound without a copy (they outlive the run), and
// it is reset with its bindings cleared when it goes out of use, also after an error.
class FoldStatement {
public:
    FoldStatement(Database& db, std::size_t slot) : db_(db)
    {
        sqlite3_stmt*& kept = foldStateOf(db).statements[slot];
        const std::string& sql = foldPlan().statements[slot];
        if (!kept && sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &kept, nullptr) != SQLITE_OK)
            throw DbError(db.lastError());
        st_ = kept;
    }
    ~FoldStatement()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    FoldStatement(const FoldStatement&) = delete;
    FoldStatement& operator=(const FoldStatement&) = delete;

    void bind(int parameter, long long value) { sqlite3_bind_int64(st_, parameter, value); }
    void bindText(int parameter, std::string_view text)
    {
        sqlite3_bind_text(st_, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bindFigure(int parameter, bool whole, double value)
    {
        if (whole) sqlite3_bind_int64(st_, parameter, std::llround(value));
        else sqlite3_bind_double(st_, parameter, value);
    }
    bool step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DbError(db_.lastError());
    }
    // The value's bytes as they are (the files are UTF-8; read as a blob, a text is not copied to end
    // it with a zero), valid until the next step: the row's keys are copied only into the groups they
    // start.
    std::string_view text(int column) const
    {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, column));
        if (!p) return "";
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(st_, column))};
    }
    double real(int column) const { return sqlite3_column_double(st_, column); }
    long long integer(int column) const { return sqlite3_column_int64(st_, column); }

private:
    Database& db_;
    sqlite3_stmt* st_ = nullptr;
};

// A group's keys as the rows gave them, one after the other (bound as text, the column's affinity
// converting them as it would the trigger's values), and its summed figures.
struct FoldedGroup {
    std::string keys;
    std::array<std::size_t, kMostKeys> keyEnds{};
    std::array<double, kMostSums> sums{};
    std::string_view key(std::size_t i) const
    {
        const std::size_t from = i == 0 ? 0 : keyEnds[i - 1];
        return std::string_view(keys).substr(from, keyEnds[i] - from);
    }
};

// Groups that a table would tell apart never share an entry here; should two entries name one row
// (a key written two ways), the second update adds to what the first wrote, so every figure still
// lands once. Hashed: a large document (a warehouse relocated) has tens of thousands of groups, and
// an ordered tree's descent misses the cache at every level for each of its rows.
using FoldedGroups = std::unordered_map<std::string, FoldedGroup>;

char foldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `id` is the caller's buffer, reused from row to row.
void addRowToGroups(const TableFold& f, const std::vector<std::string_view>& texts, const std::vector<double>& figures, std::string& id,
                    FoldedGroups& groups)
{
    id.clear();
    for (std::size_t i = 0; i < f.keyColumns.size(); ++i) {
        const std::string_view key = texts[static_cast<std::size_t>(f.keyColumns[i])];
        if (f.caseBlindKeys[i]) std::transform(key.begin(), key.end(), std::back_inserter(id), foldedAscii);
        else id += key;
        id += '\x1f';
    }
    auto group = groups.find(id);
    if (group == groups.end()) {
        group = groups.try_emplace(id).first;
        FoldedGroup& fresh = group->second;
        for (std::size_t i = 0; i < f.keyColumns.size(); ++i) {
            fresh.keys += texts[static_cast<std::size_t>(f.keyColumns[i])];
            fresh.keyEnds[i] = fresh.keys.size();
        }
    }
    double* sums = group->second.sums.data();
    for (std::size_t i = 0; i < f.sumColumns.size(); ++i) sums[i] += figures[static_cast<std::size_t>(f.sumColumns[i])];
}

// What a read of ledger rows met: the latest day, the rows, and the rowid of the last (when read).
struct RowsRead {
    std::string lastDay;
    long long rows = 0;
    long long lastRowid = 0;
};

// The rows `rows` reads, summed per group of each table of the fold that counts them into `groups`:
// `counts(table, day)` says whether a table counts a row of that day. A read with the rowid after the
// fold's columns gives the last one.
template <class Counts>
RowsRead groupRows(FoldStatement& rows, const LedgerFold& fold, const Counts& counts, std::vector<FoldedGroups>& groups, bool withRowid = false)
{
    RowsRead read;
    groups.resize(fold.tables.size());
    const std::size_t columns = fold.textColumns.size();
    std::vector<std::string_view> texts(columns);
    std::vector<double> figures(columns);
    std::string id;
    while (rows.step()) {
        ++read.rows;
        for (std::size_t i = 0; i < columns; ++i) {
            if (fold.textColumns[i]) texts[i] = rows.text(static_cast<int>(i));
            if (fold.figureColumns[i]) figures[i] = rows.real(static_cast<int>(i));
        }
        if (withRowid) read.lastRowid = rows.integer(static_cast<int>(columns));
        const std::string_view day = fold.dayColumn >= 0 ? texts[static_cast<std::size_t>(fold.dayColumn)] : std::string_view();
        if (day > read.lastDay) read.lastDay = day;
        for (std::size_t t = 0; t < fold.tables.size(); ++t) {
            const TableFold& f = fold.tables[t];
            if (f.condition >= 0 && figures[static_cast<std::size_t>(f.condition)] != 1.0) continue;
            if (!counts(f, day)) continue;
            addRowToGroups(f, texts, figures, id, groups[t]);
        }
    }
    return read;
}

void bindGroup(FoldStatement& st, const TableFold& f, const FoldedGroup& group, int firstKey, int firstSum)
{
    for (std::size_t i = 0; i < f.keyColumns.size(); ++i) st.bindText(firstKey + static_cast<int>(i), group.key(i));
    for (std::size_t i = 0; i < f.sumColumns.size(); ++i) st.bindFigure(firstSum + static_cast<int>(i), f.wholeSums[i], group.sums[i]);
}

// Adds the group's figures to its row; false when the table has no row of the group.
bool addedToRow(Database& db, const TableFold& f, const FoldedGroup& group)
{
    FoldStatement update(db, f.update);
    bindGroup(update, f, group, static_cast<int>(f.sumColumns.size()) + 1, 1);
    update.step();
    return sqlite3_changes(db.handle()) > 0;
}

// Makes the group's row; with `slot` the insert that leaves a row already there alone, false then.
bool insertedGroup(Database& db, const TableFold& f, const FoldedGroup& group, std::size_t slot)
{
    FoldStatement insert(db, slot);
    bindGroup(insert, f, group, 1, static_cast<int>(f.keyColumns.size()) + 1);
    insert.step();
    return sqlite3_changes(db.handle()) > 0;
}

// An update, then an insert when the group is new (no upsert, which the till's SQLCipher lacks: its
// tests run the server in the same process, on that SQLite). A table whose groups were mostly new
// the last time (a document's own group, a day's first sales) tries the insert first instead and
// updates the rows it found there: either way each group lands once, in one statement when guessed.
void addGroups(Database& db, const TableFold& f, const FoldedGroups& groups)
{
    std::vector<bool>::reference mostlyNew = foldStateOf(db).mostlyNew[f.index];
    std::size_t fresh = 0;
    for (const auto& entry : groups) {
        const FoldedGroup& group = entry.second;
        if (mostlyNew) {
            if (insertedGroup(db, f, group, f.insertIfNew)) ++fresh;
            else addedToRow(db, f, group);
        } else if (!addedToRow(db, f, group)) {
            insertedGroup(db, f, group, f.insert);
            ++fresh;
        }
    }
    if (!groups.empty()) mostlyNew = 2 * fresh > groups.size();
}

// After a refill the deferred rows are counted: the mark moves past them.
const char* const kMarkPastEveryRow = "update LedgerTotalsPending set StockChange = coalesce((select max(rowid) from StockChange), 0), "
                                      "PJ_CK = coalesce((select max(rowid) from PJ_CK), 0);\n";

} // namespace

bool isLedgerTotalsTable(const std::string& table)
{
    const auto& all = totalsTables();
    return std::any_of(all.begin(), all.end(), [&](const TotalsTable& t) { return sqlite3_stricmp(t.name, table.c_str()) == 0; });
}

std::string dailyTotalsRefillSql()
{
    std::string sql = kOpenDaysTable;
    for (const TotalsTable& t : totalsTables()) sql += refill(t);
    return sql + kMarkPastEveryRow;
}

void setTotalsTodayForTests(std::string day) { todayForTests() = std::move(day); }

void setLateRowsKeptForTests(long long rows) { lateRowsKeptForTests() = rows; }

void rebuildDailyTotals(Database& db)
{
    // A savepoint, so that it also runs inside a caller's transaction.
    db.exec("savepoint rebuild_daily_totals");
    try {
        db.exec(dailyTotalsRefillSql());
    } catch (...) {
        db.exec("rollback to rebuild_daily_totals; release rebuild_daily_totals");
        throw;
    }
    db.exec("release rebuild_daily_totals");
}

void withTotalsRefilledAfter(Database& db, const std::function<void(Database&)>& work)
{
    // Inside the caller's transaction: the triggers' absence is never seen by another connection.
    std::string drop, create;
    for (const TotalsTable& t : totalsTables()) {
        drop += dropTriggers(t);
        create += createTriggers(t);
    }
    db.exec(drop);
    work(db);
    db.exec(openOnlyTheLastDay() + dailyTotalsRefillSql());
    db.exec(create);
}

bool deferLedgerTotals(Database& db)
{
    // An account set without the totals (or a benchmark that took them away, or SQL text that dropped
    // a ledger) has nothing to fold.
    engine::posting::SqliteConnection& c = db.posting();
    if (!c.hasTable("LedgerTotalsPending") || !c.hasTable("StockChange") || !c.hasTable("PJ_CK")) return false;
    // A mark still there was left by exclusive work that ended before its fold: its rows count first.
    if (Query& left = c.query("select 1 from LedgerTotalsPending"); left.step()) {
        left.run();
        foldDeferredLedgerTotals(db);
    }
    Query& highest = c.query(std::string("select ") + kMarkEveryLedger);
    highest.step();
    const long long stock = highest.integer(0), sales = highest.integer(1);
    highest.run();
    Query& mark = c.query("insert into LedgerTotalsPending (StockChange, PJ_CK) values (?, ?)");
    mark.bindAll(stock, sales);
    mark.run();
    db.watchInsertsAtOrBelow({{"StockChange", stock}, {"PJ_CK", sales}});
    return true;
}

namespace {

// Where the stock totals' days stand: the first day whose rows they do not all hold ("~", after every
// date, for a set without the open days, whose totals hold every row), how far its rows are closed,
// and the day before which every day is to be closed.
struct OpenDays {
    std::string firstDay = "~";
    long long closedRow = 0;
    std::string closeBefore;
    long long lateRow = kNoLateRows;
    bool kept = false; // the set has the table of the open days
};

OpenDays openDaysOf(engine::posting::SqliteConnection& c)
{
    OpenDays open;
    if (!c.hasTable("StockTotalsOpenDays")) return open;
    Query& read = c.query("select First_Day, Closed_Row, Close_Before, Late_Row from StockTotalsOpenDays");
    if (read.step()) open = {read.text(0), read.integer(1), read.text(2), read.integer(3), true};
    read.run();
    return open;
}

// The first day after `day` and before `before` that has ledger rows, or `before`.
std::string nextDayWithRows(Database& db, const LedgerFold& fold, const std::string& day, const std::string& before)
{
    FoldStatement next(db, fold.nextDay);
    next.bindText(1, day);
    next.bindText(2, before);
    next.step();
    const std::string_view found = next.text(0);
    return found.empty() ? before : std::string(found);
}

// Sums at most `budget` rows of the open days before open.closeBefore into `groups`, in the order of
// their days and rowids, and moves `open` past them; returns what is left of the budget. The late rows
// (above Late_Row) stay for closeLateRows.
long long closeOpenRows(Database& db, const LedgerFold& fold, OpenDays& open, long long budget, std::vector<FoldedGroups>& groups)
{
    const auto closes = [](const TableFold& f, std::string_view) { return f.closedDaysOnly; };
    while (budget > 0 && open.firstDay < open.closeBefore) {
        FoldStatement rows(db, fold.dayRows);
        rows.bindText(1, open.firstDay);
        rows.bind(2, open.closedRow);
        rows.bind(3, budget);
        rows.bind(4, open.lateRow);
        const RowsRead read = groupRows(rows, fold, closes, groups, true);
        budget -= read.rows;
        if (budget == 0) {
            open.closedRow = read.lastRowid; // the day may have more
            break;
        }
        open.firstDay = nextDayWithRows(db, fold, open.firstDay, open.closeBefore);
        open.closedRow = 0;
    }
    return budget;
}

// Sums at most `budget` of the rows above Late_Row into `groups`, in rowid order, those of the closed
// days (the others are the open days', closed with their day), and moves Late_Row past them: to
// kNoLateRows once the ledger has no row above it.
void closeLateRows(Database& db, const LedgerFold& fold, OpenDays& open, long long budget, std::vector<FoldedGroups>& groups)
{
    const std::string& firstOpen = open.firstDay;
    FoldStatement rows(db, fold.lateRows);
    rows.bind(1, open.lateRow);
    rows.bind(2, budget);
    const RowsRead read = groupRows(
        rows, fold, [&firstOpen](const TableFold& f, std::string_view day) { return f.closedDaysOnly && day < firstOpen; }, groups, true);
    open.lateRow = read.rows < budget ? kNoLateRows : read.lastRowid;
}

bool lateRowAbove(Database& db, const LedgerFold& fold, long long after, const std::string& firstOpen)
{
    FoldStatement late(db, fold.lateAbove);
    late.bind(1, after);
    late.bindText(2, firstOpen);
    return late.step();
}

long long highestRowid(Database& db, const LedgerFold& fold)
{
    FoldStatement highest(db, fold.highest);
    highest.step();
    return highest.integer(0);
}

void addEveryGroup(Database& db, const LedgerFold& fold, const std::vector<FoldedGroups>& groups)
{
    for (std::size_t t = 0; t < groups.size(); ++t) addGroups(db, fold.tables[t], groups[t]);
}

RowsRead rowsAbove(Database& db, const LedgerFold& fold, long long after)
{
    FoldStatement last(db, fold.lastDay);
    last.bind(1, after);
    last.step();
    return {std::string(last.text(0)), last.integer(1), 0};
}

void foldLedger(Database& db, const LedgerFold& fold, long long after, const OpenDays& stood)
{
    std::vector<FoldedGroups> groups(fold.tables.size());
    OpenDays open = stood;
    RowsRead appended;
    // The rows a write appends to closed days are late rows, left to the close as the open days' rows
    // are, while the set keeps late rows (with late rows waiting, every row above Late_Row is one).
    const bool leavesLateRows = fold.closedDaysOnly && open.kept && (open.lateRow != kNoLateRows || lateRowsKept() > 0);
    if (!leavesLateRows) {
        FoldStatement rows(db, fold.rows);
        rows.bind(1, after);
        if (fold.closedDaysOnly) rows.bindText(2, stood.firstDay);
        const std::string& openDay = stood.firstDay;
        appended = groupRows(
            rows, fold, [&openDay](const TableFold& f, std::string_view day) { return !f.closedDaysOnly || day < openDay; }, groups);
    } else if (open.lateRow == kNoLateRows && lateRowAbove(db, fold, after, open.firstDay)) {
        open.lateRow = after;
    }
    if (fold.dayColumn < 0) return addEveryGroup(db, fold, groups);
    // The read left the open days' rows out: their latest day and number are read on their own.
    if (fold.closedDaysOnly) appended = rowsAbove(db, fold, after);
    // A row of a later day: the days before it are to be closed (the first write of a new day closes
    // the last), and then the late rows. A write closes the rows it appended into them, and a few more.
    const bool closeWasDue = !stood.closeBefore.empty();
    open.closeBefore = std::max(open.closeBefore, appended.lastDay);
    const bool lateRows = open.lateRow != kNoLateRows;
    const bool tooManyLateRows = lateRows && highestRowid(db, fold) - open.lateRow > lateRowsKept();
    const bool daysDue = open.firstDay < open.closeBefore;
    if (!daysDue && !(lateRows && closeWasDue) && !tooManyLateRows) {
        // A posting of the open days, as most are: no clock read, and no statement more.
        addEveryGroup(db, fold, groups);
        if (open.lateRow == stood.lateRow) return;
        Query& late = db.posting().query("update StockTotalsOpenDays set Late_Row = ?");
        late.bindAll(open.lateRow);
        late.run();
        return;
    }
    if (daysDue) open.closeBefore = std::min(open.closeBefore, totalsToday());
    const long long budget = closeOpenRows(db, fold, open, kRowsClosedPerWrite + appended.rows, groups);
    if (open.lateRow != kNoLateRows && budget > 0) closeLateRows(db, fold, open, budget, groups);
    addEveryGroup(db, fold, groups);
    const bool stillDue = open.firstDay < open.closeBefore || open.lateRow != kNoLateRows;
    Query& moved = db.posting().query("update StockTotalsOpenDays set First_Day = ?, Closed_Row = ?, Close_Before = ?, Late_Row = ?");
    moved.bindAll(open.firstDay, open.closedRow, stillDue ? open.closeBefore : std::string(), open.lateRow);
    moved.run();
}

} // namespace

void foldDeferredLedgerTotals(Database& db)
{
    const std::vector<LedgerFold>& folds = foldPlan().ledgers;
    engine::posting::SqliteConnection& c = db.posting();
    std::vector<bool> rowBelowMark;
    for (const LedgerFold& fold : folds) rowBelowMark.push_back(db.insertedAtOrBelowMark(fold.ledger));
    db.stopWatchingInserts();
    if (!c.hasTable("LedgerTotalsPending")) return;
    Query& mark = c.query("select StockChange, PJ_CK from LedgerTotalsPending");
    if (!mark.step()) return;
    const long long after[] = {mark.integer(0), mark.integer(1)};
    mark.run();
    const OpenDays openDays = openDaysOf(c);
    for (std::size_t l = 0; l < folds.size(); ++l) {
        const LedgerFold& fold = folds[l];
        if (!c.hasTable(fold.ledger)) continue; // a ledger dropped meanwhile has no rows to add
        if (rowBelowMark[l]) {
            for (const TableFold& f : fold.tables) db.exec(refill(*f.table));
            continue;
        }
        foldLedger(db, fold, after[l], openDays);
    }
    c.query("delete from LedgerTotalsPending").run();
}

namespace {
void closeEveryLateRow(Database& db, OpenDays& open);
} // namespace

void closeLateLedgerRows(Database& db)
{
    OpenDays open = openDaysOf(db.posting());
    if (!open.kept || open.lateRow == kNoLateRows) return;
    // A savepoint, so that it also runs outside a transaction, in one.
    db.exec("savepoint close_late_rows");
    try {
        closeEveryLateRow(db, open);
    } catch (...) {
        db.exec("rollback to close_late_rows; release close_late_rows");
        throw;
    }
    db.exec("release close_late_rows");
}

namespace {

void closeEveryLateRow(Database& db, OpenDays& open)
{
    for (const LedgerFold& fold : foldPlan().ledgers) {
        if (!fold.closedDaysOnly || !db.posting().hasTable(fold.ledger)) continue;
        std::vector<FoldedGroups> groups(fold.tables.size());
        closeLateRows(db, fold, open, std::numeric_limits<long long>::max(), groups);
        addEveryGroup(db, fold, groups);
    }
    Query& closed = db.posting().query(
        "update StockTotalsOpenDays set Late_Row = ?, Close_Before = case when First_Day < Close_Before then Close_Before else '' end");
    closed.bindAll(open.lateRow);
    closed.run();
}

} // namespace

void withLedgerTotalsDeferred(Database& db, const std::function<void(Database&)>& work)
{
    // Inside a caller's transaction the caller's own commit folds.
    if (!sqlite3_get_autocommit(db.handle())) return work(db);
    Transaction marking(db);
    const bool deferred = deferLedgerTotals(db);
    marking.commit();
    if (!deferred) return work(db);
    auto fold = [&db] {
        if (!sqlite3_get_autocommit(db.handle())) return foldDeferredLedgerTotals(db);
        Transaction folding(db);
        foldDeferredLedgerTotals(db);
        folding.commit();
    };
    try {
        work(db);
    } catch (...) {
        fold(); // what the work committed before it failed
        throw;
    }
    fold();
}

namespace {

// The tables there are once `migration` has run: a migration that remakes the triggers of every table
// leaves out those a later one makes.
std::vector<const TotalsTable*> tablesMadeBy(std::string_view migration)
{
    std::vector<const TotalsTable*> made;
    for (const TotalsTable& t : totalsTables())
        if (std::string_view(t.migration) <= migration) made.push_back(&t);
    return made;
}

// The table of the open days made anew with the columns it has now (on a set made since, it has them
// already), keeping `kept` of the old one, and the triggers and views that read it made again.
std::string remakeOpenDaysTable(const std::string& kept, std::string_view migration)
{
    std::string sql = dropOpenDaysViews();
    for (const TotalsTable* t : tablesMadeBy(migration)) sql += dropTriggers(*t);
    sql += "create temp table OpenDaysBefore as select " + kept + " from StockTotalsOpenDays;\n"
           "drop table StockTotalsOpenDays;\n"
           "create table StockTotalsOpenDays " + kOpenDaysColumns + ";\n"
           "insert into StockTotalsOpenDays (" + kept + ") select " + kept + " from OpenDaysBefore;\n"
           "drop table temp.OpenDaysBefore;\n" + kOpenDaysTable;
    for (const TotalsTable* t : tablesMadeBy(migration)) sql += createTriggers(*t);
    return sql + createOpenDaysViews();
}

} // namespace

void addDailyTotalsMigrations(std::vector<Migration>& out)
{
    // Each migration that makes tables fills them from the ledgers already there.
    auto tablesOf = [](const char* migration) {
        std::string sql = std::string(kPendingTable) + kOpenDaysTable;
        for (const TotalsTable& t : totalsTables())
            if (std::string_view(t.migration) == migration) sql += createTable(t) + createTriggers(t) + refill(t);
        return sql + kMarkPastEveryRow; // inside a write the rows the refill counted are not folded again
    };
    out.push_back({"totals-001", tablesOf("totals-001")});
    // The triggers leave the rows a write transaction appends to the fold before its commit.
    std::string deferring = kPendingTable;
    for (const TotalsTable& t : totalsTables())
        if (std::string_view(t.migration) == "totals-001") deferring += dropTriggers(t) + createTriggers(t);
    out.push_back({"totals-002", deferring});
    out.push_back({"totals-003", tablesOf("totals-003")});
    // The stock ledger's rows are counted by the fold alone (see above).
    std::string foldOnly;
    for (const TotalsTable* t : tablesMadeBy("totals-004"))
        if (std::string_view(t->ledger) == "StockChange") foldOnly += dropTriggers(*t) + createTriggers(*t);
    out.push_back({"totals-004", foldOnly});
    // (totals-005 named a form of the stock totals since given up.) The stock ledger's totals hold the
    // closed days only: the ledger's last day is opened.
    // The sales ledger's inserts are folded too.
    std::string openDays = kOpenDaysTable + openOnlyTheLastDay();
    for (const TotalsTable* t : tablesMadeBy("totals-006"))
        openDays += dropTriggers(*t) + createTriggers(*t) + (t->closedDaysOnly ? refill(*t) : "");
    out.push_back({"totals-006", openDays + createOpenDaysViews() + kMarkPastEveryRow});
    // The open days are closed a few rows per write: the table of open days gets the close's progress
    // (made anew: on a set made since, it has it already), and the triggers and views read it.
    out.push_back({"totals-007", remakeOpenDaysTable("First_Day", "totals-007")});
    // Postings of closed days leave late rows: the table gets Late_Row.
    out.push_back({"totals-008", remakeOpenDaysTable("First_Day, Closed_Row, Close_Before", "totals-008")});
    // The sales per product and day.
    out.push_back({"totals-009", tablesOf("totals-009")});
}

} // namespace server::store
