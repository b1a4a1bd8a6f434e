#pragma once
// ChangeDateTime: a date-time from the text "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss" (date separator "-",
// time separator ":"), whatever the user's locale says. Month, day and time parts may have one digit;
// the seconds may be left out; blanks around the text are ignored. Other text raises EConvertError.
#include "common/core/convert_error.h"

#include <QDateTime>
#include <QString>

QDateTime ChangeDateTime(const QString& sTime);
