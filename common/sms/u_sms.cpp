/*
 * Serialises the use of one shared text-message gateway and turns its codes into texts for the
 * clerk. A send job enters at CheckAndSend, which goes through CheckContentWithLogIn to SMS_Send
 * and stops at the first refusal. The log-in is state of the gateway shared by all callers, so a
 * step that depends on it must run under the same hold of the lock. The lock is recursive because
 * these functions take it again while a caller already holds it.
 */
#include "common/sms/u_sms.h"

#include "common/sms/sms_settings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

namespace {

using TGatewayHold = std::lock_guard<std::recursive_mutex>;

// The caller must hold the gateway lock: between the log-out and the log-in the gateway has no
// user, and another thread must not send then.
int LoginUnderLock(const TSmsAccount& account)
{
    TSmsGateway& gateway = SmsGateway();
    gateway.Logout();
    return gateway.Login(account.addresses, account.user, account.password);
}

bool MayLogIn(const TSmsAccount& account) { return account.autoLogin && !account.user.isEmpty(); }

} // namespace

QStringList SmsNumbers(const QString& ATel)
{
    QStringList numbers;
    // A run of line breaks counts as one separator, and the trim catches lines of blanks: "111\r\n
    // \n222 " gives 111 and 222. Commas do not separate numbers.
    for (const QString& line : ATel.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (const QString number = line.trimmed(); !number.isEmpty())
            numbers << number;
    return numbers;
}

QString SmsSendResultText(int code)
{
    switch (code) {
    case SmsCode::Ok: return QStringLiteral("发送完成！");
    case SmsCode::DataCheckError: return QStringLiteral("数据校验错误！");
    case SmsCode::BalanceTooLow: return QStringLiteral("余额不足！");
    case SmsCode::ContentInvalid: return QStringLiteral("短信内容无效！");
    case SmsCode::NumbersRefused: return QStringLiteral("部分号码或全部号码群发被拒绝！");
    case SmsCode::SendNotLoggedIn: return QStringLiteral("用户未登录，请先登录！");
    case SmsCode::BadFormat: return QStringLiteral("发送格式不正确！");
    case SmsCode::EmptyInput: return QStringLiteral("号码为空或发送内容为空！");
    case SmsCode::NetworkError: return QStringLiteral("网络错误，或调用组件错误！");
    default: return QStringLiteral("未知错误：") + QString::number(code);
    }
}

int SMS_dl(const QString& SMS_AUser, const QString& SMS_APass, const QString& SMS_AHost)
{
    TGatewayHold hold(SmsGatewayLock());
    return LoginUnderLock({SMS_AUser, SMS_APass, SMS_AHost, true});
}

int SMS_Send(const QString& ATel, const QString& AMsg, QString& Fail_Tel, QString& SMS_Result_Str)
{
    QStringList failed;
    int code = 0;
    {
        TGatewayHold hold(SmsGatewayLock());
        // Only the gateway call needs the lock; the texts below are built from locals. Inside
        // CheckAndSend the outer hold goes on after this block.
        code = SmsGateway().MultiSend(SmsNumbers(ATel), AMsg, failed);
    }
    Fail_Tel = failed.join(QStringLiteral("\r\n"));
    SMS_Result_Str = SmsSendResultText(code);
    return code;
}

int SMS_CheckContent(const QString& AMsg, QString& AErrorText)
{
    // The settings are the UI thread's: a worker checks with the log-in as it stands.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        SMS_dl();
    TGatewayHold hold(SmsGatewayLock());
    return SmsGateway().CheckContent(AMsg, AErrorText);
}

// Makes no log-in of its own, unlike CheckContentWithLogIn: the query runs with the log-in as it
// stands.
int SMS_Cxye(int& AFreePoints)
{
    TGatewayHold hold(SmsGatewayLock());
    return SmsGateway().QueryPoints(AFreePoints);
}

// Nothing here stores the new password. A later LoginUnderLock sends the one in the account it is
// given, so that account has to carry the new one.
int SMS_Xgmm(const QString& ANewPwd)
{
    TGatewayHold hold(SmsGatewayLock());
    return SmsGateway().ModifyPassword(ANewPwd);
}

int CheckContentWithLogIn(const TSmsAccount& account, const QString& content, QString& reason)
{
    TGatewayHold hold(SmsGatewayLock());
    TSmsGateway& gateway = SmsGateway();
    // Limits a call to one log-in: when the check still answers NotLoggedIn right after a fresh
    // log-in, that code is returned instead of trying again.
    bool loggedInNow = false;
    if (!gateway.LoggedIn() && MayLogIn(account)) {
        // The log-in's own code is dropped; if it failed, the content check below reports it.
        LoginUnderLock(account);
        loggedInNow = true;
    }
    int code = gateway.CheckContent(content, reason);
    if (code == SmsCode::NotLoggedIn && !loggedInNow && MayLogIn(account)) {
        // The gateway ended the log-in since (it expired or restarted): once more.
        LoginUnderLock(account);
        code = gateway.CheckContent(content, reason);
    }
    return code;
}

TSmsJobResult CheckAndSend(const TSmsAccount& account, const QString& tel, const QString& content)
{
    TSmsJobResult result;
    // Held to the end, so that no other holder of the lock can log out or change the user between
    // the check and the send.
    TGatewayHold hold(SmsGatewayLock());
    QString reason;
    result.checkCode = CheckContentWithLogIn(account, content, reason);
    if (result.checkCode == SmsCode::NotLoggedIn) {
        result.resultText = QStringLiteral("用户未登录！");
        // On the early returns sendCode keeps its initial 0, so checkCode is what tells that
        // nothing was sent.
        return result;
    }
    if (result.checkCode != SmsCode::Ok) {
        // The gateway's own reason is more exact than the text of the code, which only fills in
        // when there is none.
        result.resultText = reason.isEmpty() ? SmsSendResultText(result.checkCode) : reason;
        return result;
    }
    result.sendCode = SMS_Send(tel, content, result.failedNumbers, result.resultText);
    return result;
}
