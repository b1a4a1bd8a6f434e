#pragma once
// The day and month totals the server keeps of its ledgers (DailyStockTotal, MonthlyStockTotal,
// DailyPartnerTotal, DailyStaffTotal, DailySalesTotal), as the reports read them in place of the
// ledger rows when they add up whole days with filters the totals carry. Every report falls back to
// its ledger statement when a filter names something the totals do not hold (a product's text or
// class on a partner's totals, a handler on a partner's totals, ...).
//
// The sums of a totals row, over the ledger rows of its group: Lines (count), Sl, Unit_SL, Abs_Sl,
// Abs_Unit_SL, Amount (Dj*dzl*Sl), Abs_Amount (Dj*dzl*|Sl|), List_Amount (Dj*Sl), Abs_List_Amount
// (Dj*|Sl|), Cost (Cb*Sl), Tcje; the partner totals hold Lines, Sl, Unit_SL, Amount, List_Amount, Cost
// and Tcje.
#include <QDate>
#include <QString>

// Whether the reports read the totals (the default) or always their ledger statements.
bool ReadsLedgerTotals();
void SetReadsLedgerTotals(bool on);

// The row ids of the ledger rows of the products (a condition on P_ID, such as "P_ID = 'x'" or "P_ID in
// (select ...)") on the days from..to, read through what is led by the product or ends at the ledger's
// newest rows, so that the period's other rows are never read: the kinds other than sales from the
// product-and-day index, the rows without a kind from the kind-and-day index, and the sales from the
// closed days' sale lines, then the open days' range and the late rows above Late_Row (a row of the
// first open day may come twice; "rowid in (...)" takes it once). Without the totals, the sales' range
// of the whole period. A statement reads them as " and <table>.rowid in (" + this + ")".
QString LedgerRowIdsOfProducts(const QString& productCondition, const QDate& from, const QDate& to);

// " and <column> between 'from' and 'to'" over a totals table's Day ("yyyy-MM-dd") or Month ("yyyy-MM").
QString TotalsDays(const QString& column, const QDate& from, const QDate& to);
QString TotalsMonths(const QString& column, const QDate& from, const QDate& to);

// The stock ledger's totals hold the closed days only; the ledger rows of the open days (a shop's last
// day of postings) come from the server's view StockChangeOfOpenDays, a row each, and the reports read
// the partners', staff and document totals through the views DailyPartnerTotalOfAllDays,
// DailyStaffTotalOfAllDays and DailyDocumentTotalOfAllDays, which add those rows to the table's.
// The stock totals of the days from..to as one row source "(...) t": the whole months from
// MonthlyStockTotal, the days of the months it covers in part from DailyStockTotal, the open days from
// StockChangeOfOpenDays. Its columns: Chain_ID, W_Name, P_ID, Zt and every sum.
QString StockTotalsOfDays(const QDate& from, const QDate& to);
// The same of the whole months from..to (the days' months), with each row's Month ("yyyy-MM").
QString StockTotalsOfMonths(const QDate& from, const QDate& to);
