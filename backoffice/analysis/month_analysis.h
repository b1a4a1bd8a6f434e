#pragma once
// The month analyses of the current year (sales: kinds 4 and 5 to customers; purchases: kinds 1, 2
// and 3 from suppliers) as plain functions: the statement grouped by product and month, the pivot of
// its rows into the list of one row per product (ClientDataSet1) and the chart points of one row.
#include "backoffice/queries/query_filters.h"
#include "backoffice/reports/report_chart.h"

#include <vector>

class TClientDataSet;

struct TMonthAnalysisKinds {
    std::vector<int> kinds; // StockChange kinds counted
};

const TMonthAnalysisKinds& SalesMonthKinds();
const TMonthAnalysisKinds& PurchaseMonthKinds();

// spid, spmc, dw, gg, yf ("yyyy-mm"), sl (main unit), je of the year's rows, one row per product and
// month. Filters: class, warehouse (or the operator's warehouses), partner name, product text.
QString MonthAnalysisSql(const TMonthAnalysisKinds& kinds, int year, const TQueryFilters& f);

// Recreates `out` with the pivot's fields (spid, spmc, dw, gg, zsl, zje, sl1..sl12, je1..je12) and
// one row per product of the grouped rows, in the order the products arrive.
void FillMonthPivot(const TClientDataSet& grouped, TClientDataSet& out);

// The twelve months of the list's current row: labels "一月" .. "十二月", quantities or amounts,
// colour ys[(m - 1) mod 9]; empty when the list is empty.
TChartPoints MonthChartPoints(const TClientDataSet& list, bool quantities);

// "一月份" .. "十二月份" (m from 1).
QString MonthGroupTitle(int month);
