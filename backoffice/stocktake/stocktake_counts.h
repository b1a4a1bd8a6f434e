#pragma once
// What the stocktake screens compute without a window: the count list and its invariants, the SQL of
// the snapshot, the drafts and the history, and the packets of the draft save and the posting.
#include "engine/packet/packet.h"

#include <QString>
#include <QStringList>

class TClientDataSet;

// Gives a data set the 15 fields of the count list (empty).
void PrepareCountList(TClientDataSet& list);

// Sets the current row's counted quantity: difference, difference amount and the counted mark follow.
void SetCounted(TClientDataSet& list, double counted);
// Recomputes yksl = pdsl - kcsl and ykje = dj x yksl of the row being edited.
void KeepCountInvariants(TClientDataSet& list);

// One comparison of the new-snapshot dialog: "库存数量" or "库存金额" with an operator and a number.
struct TStockComparison {
    bool on = false;
    QString op;     // "=", ">", "<", "<>", ">=", "<="
    double value = 0;
};
// The operator's text when it is one of the six; empty otherwise.
QString ComparisonOperator(const QString& op);

// The stock rows of a warehouse with their products and classes, for a new snapshot. A class other
// than the root limits it to that class.
QString SnapshotSql(const QString& warehouse, const QString& classCode, const TStockComparison& quantity,
                    const TStockComparison& cost);
// The same columns for the stock rows whose product code or barcode is one of `codes`.
QString SnapshotRowsByCodeSql(const QString& warehouse, const QStringList& codes);

// Replaces the count list by one uncounted row per snapshot row; pdsl is 0 or the stock. Rows of a
// reopened draft (with pdsl and zt) keep their counted quantity and mark.
void FillCountList(TClientDataSet& list, TClientDataSet& snapshot, bool countedIsStock);
// Appends one counted row made from the current snapshot row.
void AppendCountedRow(TClientDataSet& list, TClientDataSet& snapshot, double counted);

// Whether the row under test matches the search text (code, name or barcode containing it, or the
// short name containing it in upper case).
bool CountRowMatches(const TClientDataSet& list, const QString& text);

// The open drafts of the branch, for the open dialog; empty warehouse: the IN list of the operator's.
QString DraftsSql(const QString& chainId, const QString& warehouse, const QString& warehouseInList, const QString& operatorName,
                  bool byDate, const QString& from, const QString& to);
// The rows of one draft as count rows (the snapshot's stock and cost).
QString DraftRowsSql(const QString& number);
// The posted stocktakes of a date range; empty warehouse or operator: any.
QString HistorySql(const QString& from, const QString& to, const QString& warehouse, const QString& operatorName);

struct TStocktakeHeading {
    QString warehouse, date, number, handler;
};
// The draft save's 7-field header and the whole count list as its lines.
engine::Packet DraftHeaderPacket(const TStocktakeHeading& h);
engine::Packet DraftLinesPacket(const TClientDataSet& list);
// The posting's lines: the counted rows, or every row with the uncounted ones at 0.
engine::Packet PostingLinesPacket(const TClientDataSet& list, bool uncountedAsZero);
engine::Packet PostingHeaderPacket(const TStocktakeHeading& h);

// "PD" + yyyymmddhhmmss of now.
QString NewStocktakeNumber();
