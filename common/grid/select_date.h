#pragma once
// Set_Select_Date: the quick picks of a query screen's date range. Sets the from-date ds1 and the
// to-date ds2, then clicks the query button Bit. Weeks begin on Monday.
//
//   zt  caption   from                          to
//   0   今天      today                         today
//   1   昨天      today - 1                     today - 1
//   2   前天      today - 2                     today - 2
//   3   本周      Monday of this week           today
//   4   上周      Monday of this week - 7       Monday of this week - 1
//   5   本月      first day of this month       today
//   6   上月      first day of previous month   last day of previous month
//   7   所有      2000-01-01                    today
//
// Any other zt changes nothing and does not click.
#include <QDate>
#include <QString>

#include <functional>

class QAbstractButton;
class QDateEdit;
class QDateTimeEdit;
class QMenu;
class QWidget;

void Set_Select_Date(QDateTimeEdit* ds1, QDateTimeEdit* ds2, QAbstractButton* Bit, int zt);

// The range of preset zt on the given day; false for an unknown preset.
bool SelectDateRange(int zt, const QDate& today, QDate& from, QDate& to);
// The menu caption of preset zt ("今天" ... "所有"); empty for an unknown preset.
QString SelectDateCaption(int zt);

// The query screens' pop-up menu of the eight presets; each item carries its preset number (its data,
// the Tag of the original) and runs Set_Select_Date on the three controls.
QMenu* CreateSelectDateMenu(QWidget* parent, QDateTimeEdit* ds1, QDateTimeEdit* ds2, QAbstractButton* Bit);

// A date box of a query's range: the calendar pops up, the date shows as "yyyy-MM-dd".
QDateEdit* NewDateBox(QWidget* parent, const QDate& date, const char* name);

// Today's date as the presets see it: the system date unless a test gave another.
QDate SelectDateToday();
void SetSelectDateTodayForTests(std::function<QDate()> today);   // empty: the system date again
