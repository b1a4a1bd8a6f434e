#pragma once
// The business history: every stock document of a period, one row per document and movement kind,
// from three parts: the sales side (joined to PJ_CK), the purchase side (joined to PJ_RK) and the
// stock documents of kinds 7 to 14 (their amounts from the lines). Each part groups the period's
// StockChange rows by document and kind under the same filters.
//
// Values reach the text only as literals the caller quoted.
#include <string>
#include <vector>

namespace engine::finance {

// The items of the type filter ("单据类型：") and the movement kinds each stands for.
struct HistoryDocumentType {
    const char* caption;
    std::vector<int> kinds; // empty: every kind
};
const std::vector<HistoryDocumentType>& historyDocumentTypes();

struct HistoryQuery {
    std::string fromLiteral, toLiteral; // both days included
    std::string partnerLiteral;         // DW_Name equal; empty: any
    std::string numberPattern;          // a quoted '%text%' for the number or invoice; empty: any
    std::string warehouseCondition;     // " = 'name'" or " in ('a','b')": the warehouse's condition
    std::string clerkLiteral;           // empty: every employee
    std::string chainLiteral;           // empty: every branch
    int type = 0;                       // position in historyDocumentTypes()
};

// id, zt, ztsm, Date_Time, U_Name, W_Name, DW_Name, Personnel_Name, Settlement, bz, ys, ss, yh_je,
// yfk_je, qkje.
std::string businessHistorySql(const HistoryQuery& q);

// The same rows a page at a time, in the order of the document number, its movement kind and then the
// part (sales side, purchase side, stock document): the next `groups` documents-and-kinds after the
// one `after` names (none: from the first), each with all its rows. Read in the index of the ledger by
// document and kind, so that a page costs what its rows cost, whatever the period.
struct HistoryPageKey {
    std::string idLiteral; // empty: the first page
    int kind = 0;
};
std::string businessHistoryPageSql(const HistoryQuery& q, const HistoryPageKey& after, int groups);

// One row over every row of businessHistorySql: sl (how many rows), ys, ss, yh_je, yfk_je, qkje (their
// sums; a null amount counts 0).
std::string businessHistoryTotalsSql(const HistoryQuery& q);
// The same row from the day totals by document and kind (DailyDocumentTotal), which carry every
// column the filters read.
std::string businessHistoryTotalsFromDaysSql(const HistoryQuery& q);

// The print preview a listed kind opens: "RK" goods receipt (kinds 1, 2), "CT" purchase return (3),
// "CK" sale (4), "XT" sales return (5), "DB" transfer (7, 8), "BS" loss (9), "BY" overflow (10);
// empty for the other kinds.
std::string historyPrintKind(int kind);

} // namespace engine::finance
