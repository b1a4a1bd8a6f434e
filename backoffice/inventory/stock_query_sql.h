#pragma once
// The statements of the stock documents' query screens, as plain functions of their filters: the loss
// and overflow documents (kinds 9 and 10) and the transfers (their outgoing rows, kind 7), each one row
// per document, and the lines of one document.
#include "backoffice/queries/query_filters.h"

// `type`: 0 both kinds, 1 losses, 2 overflows. Amounts are price x quantity x rate, as the printed
// document adds them; quantities without sign.
QString LossOverflowDocumentsSql(const TQueryFilters& f, int type);
// `receiving`: the receiving warehouse, empty for any.
QString TransferDocumentsSql(const TQueryFilters& f, const QString& receiving);
QString LossOverflowLinesSql(const QString& id);
// The receiving side of a transfer (its kind 8 rows), quantities as stored.
QString TransferLinesSql(const QString& id);
