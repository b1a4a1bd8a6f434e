#pragma once
// The statements of the sales and returns query TF_S_XS_TH, one per tab, as plain functions of the
// filters: the posted sales and returns (PJ_CK kinds 1 and 2), the summary per product, the flow of
// lines and the grouped rows of the class summary (StockChange kinds 4 and 5).
#include "backoffice/queries/query_filters.h"

QString SalesDocumentsSql(const TQueryFilters& f);
QString SalesSummarySql(const TQueryFilters& f);
QString SalesFlowSql(const TQueryFilters& f);
QString SalesClassSql(const TQueryFilters& f);
