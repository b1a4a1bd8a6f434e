/*
 * Turns an event's values and its template into message text, and judges a text before it goes
 * out. FillSmsTemplate runs a fixed list of placeholders over the template, with PlainAmount
 * writing the money. Filling does not trim or check its result: the caller does that before
 * CheckSmsText.
 */
#include "common/sms/sms_template.h"

#include <utility>
#include <vector>

QString PlainAmount(engine::Money amount)
{
    QString text = QString::fromStdString(amount.toString(4));
    // Needs the decimal point to stop at: "100.0000" shrinks to "100." and then to "100", while a
    // bare "100" would end as "1".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative amount rounded to "-0.0000" arrives here as "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString FillSmsTemplate(const Thyxx_SMS& v, const QDateTime& now)
{
    // In this order: a value that itself looks like a later placeholder is replaced as well, as the
    // original replaced one placeholder after the other.
    const std::vector<std::pair<const char16_t*, QString>> placeholders{
        {u"<会员卡号>", v.hykh},
        {u"<会员姓名>", v.hymc},
        {u"<交费金额>", PlainAmount(v.jfje)},
        {u"<消费金额>", PlainAmount(v.xfje)},
        {u"<累计消费>", PlainAmount(v.ljxf)},
        {u"<本次积分>", QString::number(v.bcjf)},
        {u"<当前积分>", QString::number(v.dqjf)},
        {u"<卡内余额>", PlainAmount(v.knje)},
        {u"<赠送金额>", PlainAmount(v.zsje)},
        {u"<当前日期>", now.toString(QStringLiteral("yyyy-MM-dd"))},
        {u"<当前时间>", now.toString(QStringLiteral("HH:mm:ss"))},
        {u"<会员生日>", v.hysr},
        {u"<兑换积分>", QString::number(v.dhjf)},
        {u"<客户名称>", v.khmc},
        {u"<应收金额>", PlainAmount(v.ysje)},
        {u"<实收金额>", PlainAmount(v.ssje)},
        {u"<优惠金额>", PlainAmount(v.yhje)},
        {u"<欠款金额>", PlainAmount(v.qkje)},
    };
    QString text = v.SMS_nr;
    // Each pass replaces every occurrence; a name containing <当前日期> gets the date, one containing
    // <会员卡号> keeps it, as that pass is over.
    for (const auto& [placeholder, value] : placeholders)
        text.replace(QString::fromUtf16(placeholder), value);
    return text;
}

std::optional<TSmsTextProblem> CheckSmsText(const QString& trimmedText)
{
    if (trimmedText.isEmpty())
        return TSmsTextProblem{QStringLiteral("短信内容不能为空,请重新输入！"), -1};
    // The order of this list decides, not the position: "a&b#" reports the # at 3, not the & at 1.
    for (const QChar c : {QChar(u'#'), QChar(u'%'), QChar(u'&'), QChar(u'['), QChar(u']')}) {
        const int at = trimmedText.indexOf(c);
        if (at >= 0)
            return TSmsTextProblem{QStringLiteral("短信内容中存在非法字符“") + c + QStringLiteral("”，请修改后再保存！"), at};
    }
    return std::nullopt;
}

QString SmsCounterText(const QString& text)
{
    // Counts UTF-16 units, so a character outside the basic plane, such as an emoji, takes at
    // least two of the 60.
    return QStringLiteral("您还可以输入") + QString::number(60 - text.trimmed().length()) + QStringLiteral("个字");
}
