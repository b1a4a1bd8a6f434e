/*
 * Small helpers shared by the tracking screens: the current day, the hand-over of numbers to the
 * text-message window, client-side lists and the export and print menu entries. The day and the
 * hand-over can each be replaced through a stored function; while that function is empty, every
 * call falls back to the system date or the real window.
 */
#include "backoffice/tracking/tracking_services.h"

#include "backoffice/members/sms/f_sms.h"
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

#include <QMenu>

namespace {

// The stored function lasts for the whole process, so a replacement stays in force for later
// callers until an empty function is set.
std::function<QDate()>& TrackingTodaySource()
{
    static std::function<QDate()> source;
    return source;
}

TSmsHandOver& TrackingSmsHandOver()
{
    static TSmsHandOver handOver;
    return handOver;
}

} // namespace

QDate TrackingToday() { return TrackingTodaySource() ? TrackingTodaySource()() : QDate::currentDate(); }

void SetTrackingTodayForTests(std::function<QDate()> today) { TrackingTodaySource() = std::move(today); }

QStringList ShownNumbers(TClientDataSet& list, const char* field)
{
    QStringList numbers;
    if (!list.Active() || list.IsEmpty()) return numbers;
    const int column = list.FieldIndex(QString::fromLatin1(field));
    // An unknown field name gives an empty result, just as a closed or empty list does.
    if (column < 0) return numbers;
    for (int row = 0; row < list.RecordCount(); ++row) {
        const QString number = list.StringAt(row, column).trimmed();
        if (!number.isEmpty()) numbers << number;
    }
    return numbers;
}

void HandNumbersToSms(QWidget* parent, const QStringList& numbers)
{
    if (TrackingSmsHandOver()) {
        TrackingSmsHandOver()(parent, numbers);
        return;
    }
    ShowSmsWithNumbers(parent, numbers);
}

void SetSmsHandOverForTests(TSmsHandOver handOver) { TrackingSmsHandOver() = std::move(handOver); }

void DefineTrackedList(TClientDataSet& list, std::initializer_list<TTrackedField> fields)
{
    list.Close();
    // Without this, a second call on the same list would add its fields to those of the first.
    list.ClearFieldDefs();
    for (const TTrackedField& f : fields) list.AddFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    list.CreateDataSet();
}

void AddExportAndPrint(QMenu* menu, TQueryScreen* screen)
{
    QObject::connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, screen, &TQueryScreen::ExportList);
    QObject::connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, screen, &TQueryScreen::PrintList);
}
