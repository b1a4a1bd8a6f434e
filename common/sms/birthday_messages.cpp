/*
 * Finds members by birthday in the solar and lunar calendars and sends them a greeting one at a
 * time. BirthdayRunForToday copies the globals into a TBirthdayRun; Send_Hysr then works from that
 * copy alone, selecting members, filling the template, sending and marking each success. The year
 * written by the mark is what the query tests, so a second run in the same year passes over
 * members already greeted. BirthdayWindow and BirthdayWindowQuery serve longer spans through the
 * same SELECT builder.
 */
#include "common/sms/birthday_messages.h"

#include "common/calendar/lunar_calendar.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/sms/f_send_sms.h"
#include "common/ui/messages.h"

#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

// Goes into the message log as the kind of each greeting. MemberSelect spells the same text out in
// its SQL as lx, so a change belongs in both places.
const QString kKind = QStringLiteral("生日提醒");
constexpr int kPauseMs = 5000;
int pauseMs = kPauseMs;

// The members of one calendar whose "mm-dd" birthday lies in one of the ranges; with a year, only
// those not yet greeted that year.
QString MemberSelect(const char* calendarWord, int birState, const std::vector<engine::business::MonthDayRange>& ranges,
                     const QString& year)
{
    QStringList within;
    // Birthdays are compared as text, which orders correctly because month and day have two digits
    // each: "03-05" sorts before "03-12" and "11-01". Both ends of a range are included.
    for (const engine::business::MonthDayRange& r : ranges)
        within << QStringLiteral("(M_Birthday>=%1 and M_Birthday<=%2)")
                      .arg(QuotedStr(QString::fromStdString(r.from)), QuotedStr(QString::fromStdString(r.to)));
    // With no range the condition becomes "and (0)", so this calendar yields no rows but the
    // statement stays valid for the union. Remind_bz joins calendar word and date, as in
    // "农历08-15".
    QString sql = QStringLiteral(" select M_ID,M_Name,M_Tel,'生日提醒' as lx,'%1'||M_Birthday as Remind_bz,M_Money,M_Consume,"
                                 "M_Integral,M_Address,M_Bz from Member where BirState=%2 and M_Birthday<>'' and (%3)")
                      .arg(QString::fromUtf8(calendarWord), SqlNumber(birState),
                           within.isEmpty() ? QStringLiteral("0") : within.join(QStringLiteral(" or ")));
    // The null test is needed: in SQL a null SrSMS_ZT compared with <> is not true, so members
    // never greeted before would drop out.
    if (!year.isEmpty()) sql += QStringLiteral(" and (SrSMS_ZT<>%1 or SrSMS_ZT is null)").arg(QuotedStr(year));
    return sql;
}

std::vector<engine::business::MonthDayRange> OneBirthday(const QString& monthDay)
{
    // No date must mean no range; a range from '' to '' would be a real condition in the SQL.
    if (monthDay.isEmpty()) return {};
    return {{monthDay.toStdString(), monthDay.toStdString()}};
}

// The members through the proxy with a message string of this run's own; every failure (no server,
// an error, a refusal) ends the run without a message.
bool SelectQuietly(const QString& sql, TClientDataSet& members)
{
    try {
        // Held from the connection test until the answer has been taken over, so no other holder
        // of this lock can use the server in between.
        std::lock_guard lock(ServerLock());
        if (!Test_Net())
            return false;
        QString message;
        OleVariant data;
        if (Server->GetSearchData(Client_Database, message, sql, data) != 0 || !data.isPacket())
            return false;
        members.setData(*data.packet);
        return true;
    } catch (...) {
        return false;
    }
}

Thyxx_SMS BirthdayValues(const TClientDataSet& member, const QString& templateText)
{
    Thyxx_SMS values;
    values.hykh = member.FieldByName(QStringLiteral("M_ID")).AsString();
    values.hymc = member.FieldByName(QStringLiteral("M_Name")).AsString();
    values.lxdh = member.FieldByName(QStringLiteral("M_Tel")).AsString();
    values.ljxf = engine::Money::fromDouble(member.FieldByName(QStringLiteral("M_Consume")).AsFloat());
    values.dqjf = member.FieldByName(QStringLiteral("M_Integral")).AsInteger();
    // Remind_bz rather than the bare date, so the text filled in names the calendar too.
    values.hysr = member.FieldByName(QStringLiteral("Remind_bz")).AsString();
    values.SMS_nr = templateText;
    values.Sms_lx = kKind;
    values.Send_zt = false;
    return values;
}

void MarkGreeted(const QString& memberId, const QString& year)
{
    QString message;
    int result = 0;
    // The year has the same "yyyy" form that MemberSelect compares with, so the member leaves the
    // query until the year changes.
    Exec_SQL_From(QStringLiteral("update Member set SrSMS_ZT=%1 where M_ID=%2").arg(QuotedStr(year), QuotedStr(memberId)),
                  message, result);
}

void Pause(const TBirthdayRun& run)
{
    if (run.sleep)
        run.sleep(run.pauseMs);
    else
        QThread::msleep(static_cast<unsigned long>(run.pauseMs));
}

} // namespace

TBirthdayRun BirthdayRunForToday()
{
    TBirthdayRun run;
    // The date is read once and the lunar date derived from it, so a run prepared around midnight
    // cannot mix two days.
    run.today = QDate::currentDate();
    try {
        run.lunarToday = Calendar::FormatDate(run.today, 1);
    } catch (const Calendar::ELunarRangeError&) {
        run.lunarToday.clear(); // outside the lunar tables: only solar birthdays
    }
    run.account = CurrentSmsAccount();
    run.templateText = hysr_nr;
    run.operatorName = U_Name;
    run.pauseMs = pauseMs;
    return run;
}

// Zero or a negative value restores the 5000 ms pause.
void SetBirthdayPauseForTests(int ms) { pauseMs = ms > 0 ? ms : kPauseMs; }

QString BirthdayQuery(const QString& solarMonthDay, const QString& lunarMonthDay, const QString& year)
{
    return BirthdayWindowQuery(OneBirthday(solarMonthDay), OneBirthday(lunarMonthDay), year);
}

QString BirthdayWindowQuery(const std::vector<engine::business::MonthDayRange>& solar,
                            const std::vector<engine::business::MonthDayRange>& lunar, const QString& year)
{
    // "union all" cannot list a member twice, since a row has one BirState: 0 for the first half,
    // 1 for the second. Each SELECT begins with a blank, which separates it from the words before
    // it.
    return MemberSelect("公历", 0, solar, year) + QStringLiteral(" union all") + MemberSelect("农历", 1, lunar, year);
}

TBirthdayWindow BirthdayWindow(QDate today, int days)
{
    // A negative number of days counts as 0, leaving today alone.
    const QDate last = today.addDays(std::max(0, days));
    TBirthdayWindow window;
    window.solar = engine::business::birthdayRanges({today.year(), today.month(), today.day()}, {last.year(), last.month(), last.day()});
    try {
        const Calendar::LunarDate from = Calendar::ToLunarDate(today);
        // Both ends must convert: if only the last day lies outside the tables, the whole lunar
        // part is dropped, not shortened.
        const Calendar::LunarDate to = Calendar::ToLunarDate(last);
        window.lunar = engine::business::birthdayRanges({from.year, from.month, from.day}, {to.year, to.month, to.day});
    } catch (const Calendar::ELunarRangeError&) {
        window.lunar.clear(); // outside the lunar tables: only solar birthdays
    }
    return window;
}

int Send_Hysr(const TBirthdayRun& run)
{
    if (run.templateText.trimmed().isEmpty())
        return 0; // an empty template sends nothing, as an event message does
    // The solar year marks lunar birthdays as well.
    const QString year = run.today.toString(QStringLiteral("yyyy"));
    TClientDataSet members;
    if (!SelectQuietly(BirthdayQuery(run.today.toString(QStringLiteral("MM-dd")), run.lunarToday, year), members))
        return 0;
    int greeted = 0;
    // An account without user or password ends the loop before the first member, giving 0.
    for (members.First(); !members.Eof() && run.account.complete(); members.Next()) {
        if (members.FieldByName(QStringLiteral("M_Tel")).AsString().trimmed().isEmpty())
            continue;
        const Thyxx_SMS values = BirthdayValues(members, run.templateText);
        const QString text = FillSmsTemplate(values, QDateTime::currentDateTime()).trimmed();
        if (const auto problem = CheckSmsText(text)) {
            InfoBox(problem->message); // handed to the UI thread
            // Neither marked nor paused for: nothing went out, and the member is still selected by
            // a later run in which the birthday matches.
            continue;
        }
        const TSmsJobResult result = TF_Send_SMS::SendSms(run.account, run.operatorName, values.lxdh, text, kKind);
        if (result.sent()) {
            MarkGreeted(values.hykh, year);
            ++greeted;
        }
        // Follows failed sends too, so a gateway that refuses is not called in quick succession.
        Pause(run);
    }
    return greeted;
}
