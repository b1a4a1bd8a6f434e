#pragma once
// The period controls of the till's list screens: a date-and-time picker of "yyyy-mm-dd hh:mm:ss" and
// the button whose menu offers the quick ranges (till_date_range.h).
#include "pos/till_date_range.h"

#include <functional>

class QDateTimeEdit;
class QString;
class QToolButton;
class QWidget;

QDateTimeEdit* NewTillTimePicker(QWidget* parent, const char* name);
// A button named SpeedButton1 with the caption; each quick range of its menu calls `chosen`.
QToolButton* NewTillQuickButton(QWidget* parent, const QString& caption, std::function<void(TTillQuick)> chosen);
