#pragma once
// Select_SQL for lists whose flag columns (kept as integers 0 and 1 in the database) show as tick
// boxes: the named fields of the answer become Boolean fields of the list.
#include <QString>
#include <QStringList>

class TClientDataSet;

enum class TFlagValues { AsStored, Cleared };

// Runs the query through the gateway (its messages on failure) and loads the list; false when it failed.
// With Cleared, every row of the flag fields starts unticked (the pickers' tick column).
bool SelectWithFlags(const QString& sql, TClientDataSet& list, const QStringList& flags, TFlagValues values = TFlagValues::AsStored);
