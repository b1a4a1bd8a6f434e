#pragma once
// The conversions between Qt's and the engine's texts and amounts that screens use everywhere.
#include "engine/common/money.h"

#include <QString>

#include <string>

// A UTF-8 literal as a QString.
inline QString U8(const char* text) { return QString::fromUtf8(text); }
// A QString as the engine's UTF-8 std::string.
inline std::string Utf8(const QString& text) { return text.toStdString(); }
// An amount with two decimals, as lists and receipts show it.
inline QString Money2(engine::Money m) { return QString::fromStdString(m.toString(2)); }
