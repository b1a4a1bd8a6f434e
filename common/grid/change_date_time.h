#pragma once
// ChangeDateTime: a date-time from the text "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss" (date separator "-",
// time separator ":"), whatever the user's locale says. Month, day and time parts may have one digit;
// the seconds may be left out; blanks around the text are ignored. Other text raises EConvertError.
#include <QDateTime>
#include <QString>

#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

QDateTime ChangeDateTime(const QString& sTime);
