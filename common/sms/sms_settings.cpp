/*
 * Keeps the text-message settings in globals, logs in to the gateway and writes the message log.
 * Load_SmsSettings fills the globals from the database and an INI file; the log-in then works from
 * a TSmsAccount copy, either on the caller's thread or in a job. Logging and status display can be
 * called from both kinds of thread: each tests where it runs and takes a path fit for that thread.
 * Status text ends in a single replaceable sink.
 */
#include "common/sms/sms_settings.h"

#include "common/core/public_globals.h"
#include "common/core/scrambler.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/u_sms.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

QString SMS_Name;
QString SMS_Pass;
int SMS_Net = 0;
bool SMS_Auto_dl = false;
bool hysr_SMS = false;
bool hyxf_SMS = false;
bool hyjf_SMS = false;
bool dhjf_SMS = false;
bool khxf_sms = false;
QString hysr_nr, hyxf_nr, hyjf_nr, dhjf_nr, khxf_nr;
QString Net_Str;
QString Yybb_Tel;

namespace {

std::function<void(const QString&)>& StatusSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    // Without an application object the answer is false, so callers take their worker path.
    return app && QThread::currentThread() == app->thread();
}


bool Flag(const TClientDataSet& row, const char* column) { return row.FieldByName(QLatin1String(column)).AsInteger() != 0; }

void ReadSettingsRow(const TClientDataSet& row)
{
    SMS_Name = FieldText(row, "SMS_Name");
    // Unscrambled on loading, so the global holds the password as the gateway expects it.
    SMS_Pass = GatewayPasswordFromStored(FieldText(row, "SMS_Pass"));
    SMS_Net = row.FieldByName(QStringLiteral("net")).AsInteger();
    SMS_Auto_dl = Flag(row, "Auto_dl");
    hysr_SMS = Flag(row, "hysr");
    hyxf_SMS = Flag(row, "hyxf");
    hyjf_SMS = Flag(row, "hyjf");
    dhjf_SMS = Flag(row, "dhjf");
    khxf_sms = Flag(row, "khxf");
    hysr_nr = FieldText(row, "hysr_nr");
    hyxf_nr = FieldText(row, "hyxf_nr");
    hyjf_nr = FieldText(row, "hyjf_nr");
    dhjf_nr = FieldText(row, "dhjf_nr");
    khxf_nr = FieldText(row, "khxf_nr");
}

} // namespace

TSmsAccount CurrentSmsAccount() { return {SMS_Name, SMS_Pass, Net_Str, SMS_Auto_dl}; }

QString StoredGatewayPassword(const QString& password)
{
    // An empty password is stored empty, without the marker, so it still reads as not set.
    return password.isEmpty() ? QString() : QLatin1String(kScrambledGatewayPassword) + EncrypStr(password, CardPasswordKey());
}

QString GatewayPasswordFromStored(const QString& stored)
{
    const QLatin1String marker(kScrambledGatewayPassword);
    // Only the marker tells the two forms apart. A password that itself starts with "ENC1:"
    // survives, because storing puts a second marker in front and reading removes just the first.
    if (!stored.startsWith(marker))
        return stored;
    try {
        return UncrypStr(stored.mid(marker.size()), CardPasswordKey());
    } catch (const EConvertError&) {
        return stored; // a damaged value: the gateway refuses it and says so
    }
}

bool Load_SmsSettings()
{
    {
        TClientDataSet settings;
        // A failed read leaves all the globals, Net_Str included, as they were.
        if (!Select_SQL(QStringLiteral("select * from SMS_SYS"), settings))
            return false;
        // An empty table also keeps the earlier values, but Net_Str is still read below.
        if (!settings.IsEmpty()) {
            settings.First();
            ReadSettingsRow(settings);
        }
    }
    // This is Sys_Setup.ini, a different file from the SysSetup.ini that SysSetupFile() names. A
    // missing key gives an empty address.
    Net_Str = TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).ReadString(QStringLiteral("SMS"), QStringLiteral("Net"));
    return !SMS_Name.isEmpty() && SMS_Auto_dl;
}

namespace {

void LogInAndShowStatus(const TSmsAccount& account)
{
    const int result = SMS_dl(account.user, account.password, account.addresses);
    int points = 0;
    // The balance is asked for only after a successful log-in; otherwise points stays 0 and the
    // status text ignores it.
    if (result == SmsCode::Ok)
        SMS_Cxye(points);
    ShowSmsStatus(SmsLoginStatusText(result, points));
}

} // namespace

void SMS_dl()
{
    if (Load_SmsSettings())
        LogInAndShowStatus(CurrentSmsAccount());
}

void SMS_dl_InBackground()
{
    // The settings are still read on the calling thread, as they fill globals; only the gateway
    // log-in moves to the job.
    if (!Load_SmsSettings())
        return;
    const TSmsAccount account = CurrentSmsAccount();
    StartSmsJob([account] { LogInAndShowStatus(account); });
}

void Load_Sms()
{
    TClientDataSet setup;
    // On failure or an empty table Yybb_Tel keeps its value.
    if (!Select_SQL(QStringLiteral("select tel from Sys_Setup"), setup) || setup.IsEmpty())
        return;
    setup.First();
    Yybb_Tel = FieldText(setup, "tel");
}

QString UpdateSmsStatement(const TUpdate_SMS& Rec_SMS, const QString& operatorName, const QString& now)
{
    // The values must follow the order of the column list. They are joined, not put in with arg(),
    // so a "%1" inside a message stays plain text.
    return QStringLiteral(" insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values(")
        + QStringList{QuotedStr(now), QuotedStr(Rec_SMS.Tel), QuotedStr(Rec_SMS.nr), QuotedStr(Rec_SMS.M_Name),
                      QuotedStr(Rec_SMS.zt), QuotedStr(operatorName), SqlNumber(Rec_SMS.sl), QuotedStr(Rec_SMS.bz)}
              .join(QLatin1Char(','))
        + QLatin1Char(')');
}

void Update_SMS(const TUpdate_SMS& Rec_SMS) { Update_SMS(Rec_SMS, U_Name); }

void Update_SMS(const TUpdate_SMS& Rec_SMS, const QString& operatorName)
{
    const QString sql =
        UpdateSmsStatement(Rec_SMS, operatorName, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The time is taken when the row is logged, which for SendSms is after the send attempt. A
    // worker takes the second path, with a message string and result of its own.
    if (OnUiThread()) {
        Exec_SQL(sql);
        return;
    }
    QString message;
    int result = 0;
    Exec_SQL_From(sql, message, result);
}

void SetSmsStatusSink(std::function<void(const QString&)> sink) { StatusSink() = std::move(sink); }

void ShowSmsStatus(const QString& text)
{
    if (OnUiThread()) {
        if (StatusSink())
            StatusSink()(text);
        return;
    }
    // Queued on the application object, so the function runs again in the UI thread's event loop
    // and takes the branch above. The text is captured by value because the worker may have ended
    // by then.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text] { ShowSmsStatus(text); }, Qt::QueuedConnection);
}

QString SmsLoginStatusText(int loginResult, int points)
{
    switch (loginResult) {
    case SmsCode::Ok:
        // Whole-number division drops the remainder: 1234 points show as 123, and 9 as 0.
        return QStringLiteral("短信账号登录成功；短信余额：") + QString::number(points / 10);
    case SmsCode::UserNotFound:
        return QStringLiteral("短信账号登录失败：用户不存在！");
    case SmsCode::WrongPassword:
        return QStringLiteral("短信账号登录失败：密码错误！");
    // Any other code is reported as a network error.
    default:
        return QStringLiteral("短信账号登录失败：网络错误！");
    }
}
