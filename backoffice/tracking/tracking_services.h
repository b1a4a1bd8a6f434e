#pragma once
// What the follow-up screens share: the day they count from (the system date unless a test sets
// one) and the hand-over of the listed telephone numbers to the mass text-message window.
#include "engine/packet/packet.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QMenu;
class QWidget;
class TClientDataSet;
class TQueryScreen;

// The list field of a list built on the client: name, type, size.
struct TTrackedField {
    const char* name;
    engine::FieldType type;
    int size = 0;
};
// Closes the list and makes it an empty data set of these fields.
void DefineTrackedList(TClientDataSet& list, std::initializer_list<TTrackedField> fields);

// "导出" and "打印" of the screen's list, added to the grid's menu.
void AddExportAndPrint(QMenu* menu, TQueryScreen* screen);

QDate TrackingToday();
void SetTrackingTodayForTests(std::function<QDate()> today); // empty: the system date again

// The non-empty, trimmed values of `field` in the rows the data set shows (its filter applied), in
// their order; the current row stays where it was.
QStringList ShownNumbers(TClientDataSet& list, const char* field);

// Opens the mass text-message window modally on its custom page with the numbers, one per line, and
// frees it; nothing is read back. The screens call it only when their list shows a row.
using TSmsHandOver = std::function<void(QWidget* parent, const QStringList& numbers)>;
void HandNumbersToSms(QWidget* parent, const QStringList& numbers);
void SetSmsHandOverForTests(TSmsHandOver handOver); // empty: the window again
