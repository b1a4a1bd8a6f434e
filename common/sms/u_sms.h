#pragma once
// Unit U_SMS: the thin layer over the text-message gateway (platform/sms): log-in, send, content
// check, balance, password change. Every call into the gateway holds the gateway lock.
#include "platform/sms/sms_gateway.h"

#include <QString>

struct TSmsAccount;

// Logs out, then logs in at the address list, under one hold of the gateway lock.
int SMS_dl(const QString& SMS_AUser, const QString& SMS_APass, const QString& SMS_AHost);
// Sends AMsg to the numbers of ATel (one a line); Fail_Tel gets the refused numbers (one a line),
// SMS_Result_Str the result text of the code.
int SMS_Send(const QString& ATel, const QString& AMsg, QString& Fail_Tel, QString& SMS_Result_Str);
// On the UI thread first reloads the settings and repeats the automatic log-in (SMS_dl()); then
// checks the text.
int SMS_CheckContent(const QString& AMsg, QString& AErrorText);
int SMS_Cxye(int& AFreePoints);
int SMS_Xgmm(const QString& ANewPwd);

// The result text of a send code; an unknown code gives "未知错误：" and the code.
QString SmsSendResultText(int code);
// The numbers of a list, one a line, trimmed, empty lines dropped.
QStringList SmsNumbers(const QString& ATel);

// One message as a send job does it on its worker: under one hold of the gateway lock, the log-in
// when the gateway has none (or has lost it) and the account logs in automatically, the content
// check and the send; then the log row. Never reads the settings globals.
struct TSmsJobResult {
    int checkCode = 0;
    int sendCode = 0;
    QString resultText;
    QString failedNumbers;
    bool sent() const { return checkCode == 0 && sendCode == 0; }
};
TSmsJobResult CheckAndSend(const TSmsAccount& account, const QString& tel, const QString& content);
// The check part of CheckAndSend: the log-in when needed as above, then the content check.
int CheckContentWithLogIn(const TSmsAccount& account, const QString& content, QString& reason);
