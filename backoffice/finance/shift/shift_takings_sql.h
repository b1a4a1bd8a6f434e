#pragma once
// The two statements of the back office's shift takings and the reading of their rows: the totals of
// the period (stock in and out, losses and overflows, the sales ledger and the top-ups), and the sums
// of each movement kind. Times are "yyyy-mm-dd hh:mm:ss", compared as text with both ends included,
// so the time indexes of the ledgers serve them.
#include "engine/business/shift_takings.h"

#include <QString>

#include <vector>

class TClientDataSet;

struct TShiftPeriod {
    QString from, to;     // "yyyy-mm-dd hh:mm:ss"
    QString operatorName; // empty: every operator
};

// One row: rk, ck, bs, byi, ys, yh, qk, cb, cb_xs, cb_th, xj, czk, xyk, djq, zfb, wx, qt1, qt2, hyjf.
QString ShiftTotalsSql(const TShiftPeriod& period);
// One row per movement kind that has rows: zt, je (dj x sl), zje (dj x sl x dzl), aje (dj x |sl| x dzl).
QString ShiftKindsSql(const TShiftPeriod& period);

engine::business::ShiftTotals ReadShiftTotals(const TClientDataSet& totals);
std::vector<engine::business::ShiftKindSums> ReadShiftKinds(TClientDataSet& kinds);
