#pragma once
// What a return may take back of the document it is made against: per product, what that document's
// lines moved (in main units) less what the till took back of it against it. The server refuses more;
// the return screens check it before they save, so the clerk can mend the line at once.
#include "common/data/client_data_set.h"

#include <QString>
#include <QStringList>

// Per product of the list: P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec and ksl (main units left to
// take back of the document, its lines of the stock kind `stockKind`).
QString ReturnableOfDocumentSql(const QString& documentId, int stockKind, const QStringList& productIds);

// The first product whose lines together take back more than `left` (as read by the query above);
// empty when every product stays within. `message` gets the refusal's text.
QString ProductBeyondReturnable(const TClientDataSet& lines, const TClientDataSet& left, const QString& documentId, QString& message);

// Reads what is left and tells the clerk of the first product beyond it (moving to its first line).
// True when every line stays within, or the return is made against no document.
bool LinesWithinReturnable(TClientDataSet& lines, const QString& documentId, int stockKind);
