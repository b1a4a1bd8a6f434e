#pragma once
// The rules of the mass text-message screens that need no window: which telephones of a list are
// taken, the number check, the length question, the part of a gateway refusal to select, the
// separators of a phone-number file, and the SQL text of the customer and send-log queries.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class QByteArray;
class TClientDataSet;

// The trimmed telephones of every visible row, in view order, that start with "1" and have exactly 11
// characters (mobile numbers).
QStringList MobileNumbersOf(const TClientDataSet& rows, const QString& telField);

// A line of the number list passes when, trimmed, it is empty or has 11 or 12 characters and starts
// with "1" or "0" (digits are not tested).
bool IsAcceptedNumberLine(const QString& line);
// The first line of the list that does not pass: its index and its trimmed text.
struct TIllegalNumber {
    int line = -1;
    QString text;
};
std::optional<TIllegalNumber> FirstIllegalNumber(const QString& numberList);

// A message longer than this (trimmed, in UTF-16 units) is sent only after the operator agrees.
inline constexpr int kSmsLengthWithoutQuestion = 120;
bool MessageNeedsLengthQuestion(const QString& trimmedMessage);

// The text a gateway refusal encloses between its first "(" and the first ")" after it; nothing when
// the reason has no such pair.
std::optional<QString> EnclosedRefusedText(const QString& reason);

// The text as read with every occurrence of the separator turned into a line break; an empty
// separator leaves the text as read.
QString SplitAtSeparator(const QString& asRead, const QString& separator);
// A phone-number file's bytes as text: UTF-8 (a byte-order mark dropped) when they are valid UTF-8,
// else GBK.
QString DecodePhoneFile(const QByteArray& bytes);

// Customers in use with their type's caption; matching the text by number, name, initials or
// telephone (empty: all); of the chosen type codes (a comma-separated list of quoted codes; empty:
// every type).
QString CustomerSmsSql(const QString& text, const QString& selectId);

// Send-log rows whose day lies in the range (both ends included), matching the text by number or
// message (empty: all), newest first.
QString SmsRecordSql(const QDate& from, const QDate& to, const QString& text);

// The quick picks of the send log: 0 today, 1 this week (from Monday), 2 this month, 3 this year,
// 4 everything (from 2000-01-01); the end is today. False for another pick.
bool SmsLogRange(int pick, const QDate& today, QDate& from, QDate& to);

// "共有" n "个电话" with n the lines of the text (a last empty line not counted).
QString PhoneCountText(const QString& text);

// The SQL value of a flag as the settings row keeps it: -1 for true, 0 for false.
QString SmsFlagValue(bool on);
