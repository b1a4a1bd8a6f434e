#pragma once
// The period controls of the till's list screens: a date-and-time picker of "yyyy-mm-dd hh:mm:ss" and
// the button whose menu offers the quick ranges (till_date_range.h).
#include "pos/till_date_range.h"

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QString;
class QToolButton;
class QWidget;

QDateTimeEdit* NewTillTimePicker(QWidget* parent, const char* name);
// A button named SpeedButton1 with the caption; each quick range of its menu calls `chosen`.
QToolButton* NewTillQuickButton(QWidget* parent, const QString& caption, std::function<void(TTillQuick)> chosen);

// The filters of a till's document list, laid into `parent`: "查询日期：" from "至" to and the quick
// ranges, below them "单据号码：", "经办人：" and the screen's two buttons.
QGridLayout* LayOutTillDocumentFilters(QWidget* parent, QDateTimeEdit* from, QDateTimeEdit* to, QToolButton* quick,
                                       QLineEdit* number, QComboBox* clerk, QPushButton* act, QPushButton* close);
