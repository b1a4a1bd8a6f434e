#pragma once
// The back office's shift takings: the variables of the report "操作员交班统计" worked out from the
// sums of its two statements (the totals row, and one row per movement kind).
//
// Signs as the posting core stores them: sales positive, sales returns and purchase returns negative,
// the other outgoing kinds (transfer out, loss) negative. The lines of transfers out and losses are
// shown as positive amounts, as their total counts them; the returns reduce their totals ("冲减").
#include <string>
#include <utility>
#include <vector>

namespace engine::business {

// The totals row of the shift.
struct ShiftTotals {
    double stockIn = 0;    // dj x sl over kinds 1, 2, 3, 8, 10
    double stockOut = 0;   // dj x dzl x |sl| over kinds 4, 7, 9, plus dj x sl x dzl over kind 5
    double loss = 0;       // dj x sl over kind 9, as stored (negative)
    double overflow = 0;   // dj x sl over kind 10
    double due = 0;        // PJ_CK: ys_je
    double discount = 0;   // yh_je
    double unpaid = 0;     // ys_je - ss_je - yh_je - yfk_je
    double cost = 0;       // xs_cb
    double saleCost = 0;   // xs_cb of Dj_zt 1 and 4
    double returnCost = 0; // xs_cb of Dj_zt 2
    double cash = 0, storedValue = 0, card = 0, voucher = 0; // FK_Xj, FK_Czk, FK_Xyk, FK_Djq
    double alipay = 0, wechat = 0, other1 = 0, other2 = 0;   // FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2
    double topUps = 0;     // M_Money: M_M_Money
};

// One movement kind's sums in the shift.
struct ShiftKindSums {
    int kind = 0;
    double amount = 0;     // dj x sl
    double discounted = 0; // dj x sl x dzl
    double absolute = 0;   // dj x |sl| x dzl
};

using ReportVariables = std::vector<std::pair<std::string, std::string>>;

// Every variable of the report but the period and the operator, in the report's order, as "0.00".
ReportVariables shiftVariables(const ShiftTotals& totals, const std::vector<ShiftKindSums>& kinds);

// An amount as the report shows it: two decimals, rounded half away from zero, never "-0.00".
std::string amountText(double value);

} // namespace engine::business
