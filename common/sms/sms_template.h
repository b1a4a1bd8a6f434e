#pragma once
// The values of one event message, its template with placeholders, and the checks a text passes
// before it is sent.
#include "engine/common/money.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct Thyxx_SMS {
    QString hykh;          // <会员卡号>
    QString hymc;          // <会员姓名>
    QString lxdh;          // the number(s) to send to
    engine::Money jfje;    // <交费金额>
    engine::Money xfje;    // <消费金额>
    engine::Money knje;    // <卡内余额>
    engine::Money ljxf;    // <累计消费>
    int bcjf = 0;          // <本次积分>
    int dqjf = 0;          // <当前积分>
    QString hysr;          // <会员生日>
    int dhjf = 0;          // <兑换积分>
    QString khmc;          // <客户名称>
    engine::Money ysje;    // <应收金额>
    engine::Money ssje;    // <实收金额>
    engine::Money yhje;    // <优惠金额>
    engine::Money qkje;    // <欠款金额>
    QString SMS_nr;        // the template
    QString Sms_lx;        // the kind of message, logged in bz
    engine::Money zsje;    // <赠送金额>
    bool Send_zt = false;  // show the send dialog first
};

// The template with every placeholder replaced (<当前日期> and <当前时间> from `now`); a text that is
// no placeholder stays as written. Money is written without trailing zeros (12.5, 100).
QString FillSmsTemplate(const Thyxx_SMS& values, const QDateTime& now);
QString PlainAmount(engine::Money amount);

// The first check a trimmed text fails: the message to show and the position of the offending
// character (-1 for an empty text); nothing when the text may be sent.
struct TSmsTextProblem {
    QString message;
    int position = -1;
};
std::optional<TSmsTextProblem> CheckSmsText(const QString& trimmedText);

// "您还可以输入" n "个字": n = 60 minus the trimmed text's length (negative when longer).
QString SmsCounterText(const QString& text);
