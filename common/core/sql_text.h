#pragma once
// The only ways a value enters SQL text: text as a quoted literal with embedded quotes doubled,
// numbers through one formatter that never depends on the locale.
#include "engine/common/money.h"

#include <QString>

// 'text' with every ' doubled: O'Neil -> 'O''Neil'.
QString QuotedStr(const QString& text);

// A number as SQL text: "12", "-3.5", "0.0001". Non-finite doubles give "null".
QString SqlNumber(int value);
QString SqlNumber(qint64 value);
QString SqlNumber(double value);
QString SqlNumber(engine::Money value);
