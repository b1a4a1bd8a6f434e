#pragma once
// The statements of the till sales query TF_POS_xscx as plain functions of the filters. A till sale is
// a document whose number begins with "LS" (in any case: text compares without regard to case).
#include "backoffice/queries/query_filters.h"

// The till's sale tickets (PJ_CK kind 1) with their payment split and profit, newest first.
QString TillTicketsSql(const TQueryFilters& f);
// The lines of one ticket.
QString TillTicketLinesSql(const QString& id);
// The flow of the till's sale lines (StockChange kind 4), newest first.
QString TillFlowSql(const TQueryFilters& f);
// The takings per cashier over every till document of the range (any ledger kind); the text does not apply.
QString TillCashierTotalsSql(const TQueryFilters& f);
// Every till line of one cashier in the range, of any kind; the employee filter does not apply.
QString TillCashierLinesSql(const TQueryFilters& f, const QString& cashier);
