#pragma once
// The statements of the daily and monthly business report: the summary per day or month from its four
// parts, and the detail of one day or month. Periods are "substr(date, 1, 10) between" two days (a
// month: its first and its 31st day), which the ledgers' day indexes serve.
#include <QDate>
#include <QString>

struct TBusinessFilter {
    bool monthly = false;
    QDate from, to;         // monthly: only the year and month count
    QString warehouse;      // one warehouse, or empty for ...
    QString warehouseList;  // ... the operator's warehouses as an in-list ("'A','B'")
    QString chainId;        // one branch, or empty for all
};

// The first and last day a filter covers ("yyyy-mm-dd").
QString BusinessFirstDay(const TBusinessFilter& f);
QString BusinessLastDay(const TBusinessFilter& f);

// rq and the summary columns rk_je, ck_je, xs_je, xs_cb, yh_je, qk_je, lr_je, bs_je, by_je, jfje, yyzz,
// one row per day or month that any part has rows for, in date order.
QString BusinessSummarySql(const TBusinessFilter& f);

// One row for the day or month `rq`: qcjz, jhrk, cgth, dbrk, byrk, xsck, xsth, dbck, bsck (returns
// negated), xj, czk, xyk, djq, jf, zfb, wx, qt1, qt2 and hyjf.
QString BusinessDetailSql(const TBusinessFilter& f, const QString& rq);
