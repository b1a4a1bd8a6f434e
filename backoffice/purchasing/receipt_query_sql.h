#pragma once
// The statements of the receipt and return query TF_P_RKTH, one per tab, as plain functions of the
// filters: the posted receipts and purchase returns (PJ_RK kinds 1 and 2; receipts alone in picker
// mode), the summary per product, the flow of lines and the grouped rows of the class summary
// (StockChange kinds 2 and 3).
#include "backoffice/queries/query_filters.h"

QString ReceiptDocumentsSql(const TQueryFilters& f, bool receiptsOnly);
QString ReceiptSummarySql(const TQueryFilters& f);
QString ReceiptFlowSql(const TQueryFilters& f);
QString ReceiptClassSql(const TQueryFilters& f);
