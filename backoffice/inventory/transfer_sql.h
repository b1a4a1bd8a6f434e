#pragma once
// The statements of the transfer screens over the temporary transfers (TempSheet, kind 78): the
// reopen list and its lines, the audit's pending list and its lines, and the rejection.
#include <QString>

// `sending` / `receiving` empty: any (the sending side then limited to `sendingList`, an in-list of the
// operator's warehouses); `state` -1 any, else SaveZT.
QString TemporaryTransfersSql(const QString& sending, const QString& sendingList, const QString& receiving, int state);
// The lines of a temporary transfer as a document's lines, with the unit, barcode and batch they were
// stored with (the product's main unit and barcode where none was stored).
QString TemporaryTransferLinesSql(const QString& id);
// The transfers waiting for the audit of one of the warehouses in `receivingList`, newest first.
QString PendingTransfersSql(const QString& receivingList);
// The audit's lines of a temporary transfer, in the stored units.
QString AuditLinesSql(const QString& id);
// The audit state of a temporary transfer (SaveZT), no row when it is not stored.
QString TransferStateSql(const QString& id);
// Sends back a transfer still waiting for the audit, with the reason.
QString RejectTransferSql(const QString& id, const QString& reason);
