#pragma once
// The text-message settings of the account set (table SMS_SYS), the gateway address, the owner's
// telephone numbers and the message log (table SMS_Record). The globals belong to the UI thread:
// worker threads take a copy (TSmsAccount, TSmsTemplates) before they start.
#include <QString>

#include <functional>

// Gateway settings, mirrored from the one row of SMS_SYS.
extern QString SMS_Name;   // gateway account
extern QString SMS_Pass;   // gateway password, in the clear in memory only (stored scrambled)
extern int SMS_Net;        // the network chosen on the settings screen (0 or 1)
extern bool SMS_Auto_dl;   // log in at program start
extern bool hysr_SMS;      // birthday message on
extern bool hyxf_SMS;      // member purchase message on
extern bool hyjf_SMS;      // member top-up message on
extern bool dhjf_SMS;      // points redemption message on
extern bool khxf_sms;      // customer purchase message on
extern QString hysr_nr, hyxf_nr, hyjf_nr, dhjf_nr, khxf_nr; // their templates
extern QString Net_Str;    // Sys_Setup.ini [SMS] Net: "host:port", several joined by ";"
extern QString Yybb_Tel;   // the owner's telephone numbers (Sys_Setup.tel)

// What a worker needs to log in and send, copied from the globals on the UI thread.
struct TSmsAccount {
    QString user;
    QString password;
    QString addresses;
    bool autoLogin = false;
    bool complete() const { return !user.isEmpty() && !password.isEmpty(); }
};
TSmsAccount CurrentSmsAccount();

// SMS_SYS.SMS_Pass holds the password scrambled (EncrypStr under CardPasswordKey()) behind the marker
// kScrambledGatewayPassword; a value without the marker (a row written in the clear before) reads as
// it stands, whatever characters it is made of.
inline constexpr const char* kScrambledGatewayPassword = "ENC1:";
QString StoredGatewayPassword(const QString& password);
QString GatewayPasswordFromStored(const QString& stored);

// U_Public.SMS_dl: the settings from SMS_SYS into the globals, Net_Str from Sys_Setup.ini, then, when
// the account is set and Auto_dl is on, the gateway log-in with its status text. UI thread.
void SMS_dl();
// The same log-in on a worker thread, so that a gateway that is down or slow never holds up the
// caller; the status text reaches the sink on the UI thread when the gateway has answered.
void SMS_dl_InBackground();
// The settings part of SMS_dl: SMS_SYS into the globals and Net_Str; true when the account is set and
// logs in automatically. False also when the settings cannot be read (the message is shown).
bool Load_SmsSettings();
// Yybb_Tel := tel of the first row of Sys_Setup.
void Load_Sms();

// One row of the message log.
struct TUpdate_SMS {
    QString Tel;
    QString nr;
    QString M_Name;
    QString zt;
    int sl = 1;
    QString bz;
};
// Logs one message under the logged-in operator (UI thread) ...
void Update_SMS(const TUpdate_SMS& Rec_SMS);
// ... or under the operator a worker was given; from a worker the gateway's messages go to the UI
// thread. The statement, for tests.
void Update_SMS(const TUpdate_SMS& Rec_SMS, const QString& operatorName);
QString UpdateSmsStatement(const TUpdate_SMS& Rec_SMS, const QString& operatorName, const QString& now);

// Where the gateway's log-in status is shown (the main window's third status pane). Called on the UI
// thread; a text from a worker is handed over to it.
void SetSmsStatusSink(std::function<void(const QString&)> sink);
void ShowSmsStatus(const QString& text);
// The status text of a log-in result (points only for 0).
QString SmsLoginStatusText(int loginResult, int points);
