#pragma once
// The daily and monthly business report: how the summary row of a day or month is made from the sums
// of its four parts (stock movements, the sales ledger, member fees, counted-service fees), and the
// sums each part adds up. Each rule is SQL text over the column names the parts give, so that the
// daily and the monthly statement are one text with another date length.
#include <string>
#include <utility>
#include <vector>

namespace engine::business {

// The sums one part gives per day or month, by column name (rk, ck, bs, byi; ys, cb, yh, qk, ml, fk; hy; jc).
struct PartSum {
    const char* column;
    const char* expression; // over the part's own rows
};
// One part of the summary: its table, its date column, the rows it counts, whether the warehouse
// condition applies to it (the branch condition applies to all), and its sums.
struct ReportPart {
    const char* table;
    const char* dateColumn;
    const char* rows; // a condition on the part's rows, or empty
    bool byWarehouse;
    std::vector<PartSum> sums;
    const char* dailyRows = ""; // a further condition of the daily summary alone, or empty
};
// Stock movements, the sales ledger (customer receipts left out of the daily summary; the monthly
// counts every kind), member fees and counted-service fees not paid from the stored value.
const std::vector<ReportPart>& reportParts();
// The part columns in the order the union of the four parts lists them.
const std::vector<std::string>& partColumns();

// The summary row's columns: name and the expression over the part sums added up per rq.
const std::vector<std::pair<std::string, std::string>>& summaryColumns();

// The owner's text of a summary row. `values` in the order of the text: rq, rk_je, ck_je, xs_je,
// xs_cb, qk_je, jfje, lr_je, yyzz (amounts already in their shortest decimal text).
std::string ownerText(bool monthly, const std::vector<std::string>& values);

} // namespace engine::business
