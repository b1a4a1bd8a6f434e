#pragma once
// The temporary documents the stock-limit alerts leave: a goods receipt (kind 2) filling every
// product below its lower limit up to it, and a purchase return (kind 3) sending back what lies above
// an upper limit, both at the latest purchase price, saved with Save_Temp_Dj.
#include "engine/packet/packet.h"

#include <QDate>
#include <QString>

class TClientDataSet;

// The lines of one kind from the alert list (fields of StockAlertSql): for the receipt every
// "超出下限" row with sl = lower limit - stock, for the return every "超出上限" row with sl = stock -
// upper limit; zje = dj x sl x dzl. The list's current row is kept.
engine::Packet AlertDocumentLines(TClientDataSet& alerts, int kind);

// The header: no partner, warehouse or handler; today's date, "报警生成单据", the operator, the kind
// and the client's key of this save.
engine::Packet AlertDocumentHeader(int kind, const QDate& today, const QString& docKey);
