/*
 * Holds the window-free rules of the text-message screens as functions that keep no state between
 * calls. One group picks, checks and counts numbers held as text, one a line; another turns the
 * bytes of a number file into such text; the rest build query text and date ranges. The SQL
 * builders only return a string, with search text, codes and days quoted on the way in, and leave
 * running it to the caller.
 */
#include "backoffice/members/sms/sms_rules.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "platform/raw_print/gbk_text.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

QString SmsRulesLike(const QString& text) { return QuotedStr(QLatin1Char('%') + text + QLatin1Char('%')); }

QString SmsRulesDay(const QDate& day) { return QuotedStr(day.toString(QStringLiteral("yyyy-MM-dd"))); }

} // namespace

QStringList MobileNumbersOf(const TClientDataSet& rows, const QString& telField)
{
    QStringList numbers;
    const int field = rows.FieldIndex(telField);
    // An unknown field name gives an empty list, the same answer as no matching rows.
    if (field < 0) return numbers;
    const int count = rows.RecordCount();
    numbers.reserve(count);
    for (int row = 0; row < count; ++row) {
        const QString tel = rows.StringAt(row, field).trimmed();
        // Duplicates are kept, and the digits themselves are not tested.
        if (tel.length() == 11 && tel.startsWith(QLatin1Char('1'))) numbers << tel;
    }
    return numbers;
}

bool IsAcceptedNumberLine(const QString& line)
{
    const QString number = line.trimmed();
    if (number.isEmpty()) return true;
    return (number.length() == 11 || number.length() == 12)
        && (number.startsWith(QLatin1Char('1')) || number.startsWith(QLatin1Char('0')));
}

std::optional<TIllegalNumber> FirstIllegalNumber(const QString& numberList)
{
    // Line breaks are unified first so that "\r\n" counts once. Empty lines pass but keep their
    // place: for an accepted number, an empty line and "12345", the answer is index 2, counted
    // from 0.
    const QStringList lines = QString(numberList).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (!IsAcceptedNumberLine(lines.at(i))) return TIllegalNumber{i, lines.at(i).trimmed()};
    return std::nullopt;
}

// Exactly 120 characters pass without the question; 121 raise it.
bool MessageNeedsLengthQuestion(const QString& trimmedMessage) { return trimmedMessage.length() > kSmsLengthWithoutQuestion; }

std::optional<QString> EnclosedRefusedText(const QString& reason)
{
    const int open = reason.indexOf(QLatin1Char('('));
    if (open < 0) return std::nullopt;
    const int close = reason.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0) return std::nullopt;
    // For "bad(abc)" open is 3 and close is 7, so three characters from position 4 are taken. "()"
    // gives an empty string, which differs from no result.
    return reason.mid(open + 1, close - open - 1);
}

QString SplitAtSeparator(const QString& asRead, const QString& separator)
{
    // Replacing an empty string would insert a line break around every character.
    if (separator.isEmpty()) return asRead;
    return QString(asRead).replace(separator, QStringLiteral("\n"));
}

QString DecodePhoneFile(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held for more input. hasError has a meaning only after decode has run.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // A mark left in front would become part of the first number and make it fail the number
    // check.
    if (!utf8.hasError()) return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return FromGbk(bytes);
}

QString CustomerSmsSql(const QString& text, const QString& selectId)
{
    QString sql = QStringLiteral(
        "select b.NoteName, a.C_ID, a.C_Name, a.C_NameShort, a.C_Type, a.C_Linkman, a.C_Tel, a.C_Address, a.C_ZT, "
        "a.C_Stop, a.C_Money, a.C_Birthday, a.C_BZ, a.Customer_Qcje, a.xszk "
        "from CustomerBasic a join Customer_Type b on a.C_Type = b.Child_Num where a.C_Stop = 0");
    // arg works on this fragment alone. Run over the whole query later, it could take part of a
    // search pattern such as '%138%' for a placeholder.
    if (!text.isEmpty())
        sql += QStringLiteral(" and (a.C_ID like %1 or a.C_Name like %1 or a.C_NameShort like %1 or a.C_Tel like %1)")
                   .arg(SmsRulesLike(text));
    if (!selectId.isEmpty()) {
        // The codes come from the type tree, never from typing; each enters quoted all the same.
        QStringList codes;
        // Quotes around a code are stripped before QuotedStr adds its own, so '01','02' does not
        // end up quoted twice. The size test keeps a lone quote, which both starts and ends the
        // string, from being cut.
        for (QString code : selectId.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            code = code.trimmed();
            if (code.startsWith(QLatin1Char('\'')) && code.endsWith(QLatin1Char('\'')) && code.size() >= 2)
                code = code.mid(1, code.size() - 2);
            codes << QuotedStr(code);
        }
        // A list of commas alone yields no codes; the filter is then left out, since "in ()" is
        // not valid SQL.
        if (!codes.isEmpty()) sql += QStringLiteral(" and a.C_Type in (") + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return sql + QStringLiteral(" order by a.C_ID");
}

QString SmsRecordSql(const QDate& from, const QDate& to, const QString& text)
{
    // The first ten characters are compared as text, which matches date order because year, month
    // and day have fixed widths.
    QString sql = QStringLiteral("select id, Date_Time, Tel, nr, M_Name, zt, U_Name, sl, bz from SMS_Record "
                                 "where substr(Date_Time, 1, 10) between %1 and %2")
                      .arg(SmsRulesDay(from), SmsRulesDay(to));
    if (!text.isEmpty()) sql += QStringLiteral(" and (Tel like %1 or nr like %1)").arg(SmsRulesLike(text));
    return sql + QStringLiteral(" order by id desc");
}

bool SmsLogRange(int pick, const QDate& today, QDate& from, QDate& to)
{
    to = today;
    switch (pick) {
    case 0: from = today; return true;
    // dayOfWeek is 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Monday none.
    case 1: from = today.addDays(1 - today.dayOfWeek()); return true;
    case 2: from = QDate(today.year(), today.month(), 1); return true;
    case 3: from = QDate(today.year(), 1, 1); return true;
    case 4: from = QDate(2000, 1, 1); return true;
    // from is left as it was, though to has already been set to today.
    default: return false;
    }
}

QString SmsFlagValue(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

QString PhoneCountText(const QString& text)
{
    qsizetype lines = 0;
    // Two lines count as 2 with or without a final line break; empty lines in between count too.
    if (!text.isEmpty()) lines = text.count(QLatin1Char('\n')) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
    return QStringLiteral("共有") + QString::number(lines) + QStringLiteral("个电话");
}
