#pragma once
// Text for receipt printers: GBK (code page 936), as ESC/POS printers in China expect. A Chinese
// character takes two bytes and two columns of the 32-column line.
#include <QByteArray>
#include <QString>

// The text in GBK; a character GBK cannot hold becomes "?".
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);

// Whether the byte at `index` starts a double-byte character (the bytes before it are read from the start).
bool IsGbkLeadByte(const QByteArray& text, qsizetype index);

// The text as a column of exactly `ACount` bytes: a shorter text is filled with blanks; a longer one is
// cut to `ACount` bytes, or to `ACount` - 1 (without fill) when byte `ACount` would split a character.
QByteArray LeftStrEx(const QByteArray& AText, int ACount);
