#pragma once
// The program's date and time formats. The original platform wrote them into the system's locale
// settings at every start; here the program keeps them itself and formats every date with them, so the
// system's settings are never touched.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

struct TFormatSettings {
    QString ShortDateFormat;
    QString LongDateFormat;
    QString TimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
};

// Until SetDateFormat runs: the system locale's own short formats.
extern TFormatSettings FormatSettings;

// Short and long date "yyyy-MM-dd", time "HH:mm:ss", separators "-" and ":". Run at every start.
void SetDateFormat();

QString DateToStr(const QDate& date);
QString TimeToStr(const QTime& time);
QString DateTimeToStr(const QDateTime& dateTime);   // short date, a blank, time
// Login and shift times as they travel: "yyyy-mm-dd hh:mm:ss", whatever the settings say.
QString LoginTimeText(const QDateTime& dateTime);
