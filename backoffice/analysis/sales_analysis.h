#pragma once
// The statements of the customer ranking and the staff analysis over the stock ledger and the sales
// ledger, and the commission table, as plain functions of the filters. Every grouped statement gives
// the columns FoldSummary folds (k, mc, dw, gg, splx, zt, sl in the main unit, dj, je, cb), so that the
// rankings fold as the sales summary folds.
#include "backoffice/queries/query_filters.h"
#include "backoffice/reports/summary_report.h"

class TClientDataSet;

// --- customer ranking ----------------------------------------------------------------------------
// `typeCodes`: the chosen customer type's code and its descendants' codes as an in-list, or empty.

// Per customer (k = DW_ID, mc = DW_Name) or per customer type (k = mc = the type's NoteName); till
// sales ("LS" numbers) left out.
QString CustomerRankingSql(const TQueryFilters& f, const QString& typeCodes, bool byType);
// The sale and return lines behind the ranking, newest first.
QString CustomerLinesSql(const TQueryFilters& f, const QString& typeCodes);

// The lists of the two rankings (per customer: the sales summary's customer list; per type: khlx).
const TSummaryTab& CustomerRankingTab();
const TSummaryTab& CustomerTypeRankingTab();

// --- staff ---------------------------------------------------------------------------------------
// f.clerk: the chosen employee or empty; f.selectId the product class.

// k = mc = Personnel_Name ("无经办人" for lines without a handler); till sales included.
QString StaffSummarySql(const TQueryFilters& f);
const TSummaryTab& StaffSummaryTab();
QString StaffLinesSql(const TQueryFilters& f);

// The four result sets of the commission tab (the class filter does not apply).
QString CommissionEmployeesSql(const QString& employee);
QString CommissionSalesSql(const TQueryFilters& f);
QString CommissionPerLineSql(const TQueryFilters& f);
QString CommissionTiersSql(const QString& employee);
// Recreates `out` (ygmc, ygid, xsje, xslr, tcms, tcje, bz, tczt): one row per employee in the order read.
void FillCommissionTable(const TClientDataSet& employees, const TClientDataSet& sales, const TClientDataSet& perLine,
                         const TClientDataSet& tiers, TClientDataSet& out);
// The commission lines of one employee in the range: P_ID, P_Name, T_P_Unit, dj, sl, zje, tcje.
QString CommissionLinesSql(const QString& employee, const TQueryFilters& f);

// The columns of the line lists of both screens: the staff name shown or not.
std::vector<TQueryColumn> SalesLineColumns(bool withStaff);
