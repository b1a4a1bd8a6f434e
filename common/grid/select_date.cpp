/*
 * Turns a preset number from 0 to 7 into a pair of dates and puts them into a query screen's two
 * date boxes. A menu item passes its number to Set_Select_Date, which asks SelectDateRange for the
 * range as seen from SelectDateToday, writes both dates and then clicks the query button. The
 * range arithmetic uses only the day passed in, so it gives the same result for a given day
 * whatever the system clock says.
 */
#include "common/grid/select_date.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QMenu>

namespace {

// The static is built on first use, so it exists even if another file's start-up code asks for it.
// Getter and setter share the one object through this reference.
std::function<QDate()>& TodaySource()
{
    static std::function<QDate()> source;
    return source;
}

constexpr int kPresetCount = 8;
const char* const kCaptions[kPresetCount] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};

} // namespace

QDate SelectDateToday() { return TodaySource() ? TodaySource()() : QDate::currentDate(); }

void SetSelectDateTodayForTests(std::function<QDate()> today) { TodaySource() = std::move(today); }

bool SelectDateRange(int zt, const QDate& today, QDate& from, QDate& to)
{
    // On a Wednesday dayOfWeek() is 3, so 1 - 3 steps back two days; on a Sunday 1 - 7 steps back
    // six, which keeps Sunday in the week that began before it.
    const QDate monday = today.addDays(1 - today.dayOfWeek()); // Qt: Monday is 1, Sunday 7
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (zt) {
    case 0: from = to = today; return true;
    case 1: from = to = today.addDays(-1); return true;
    case 2: from = to = today.addDays(-2); return true;
    case 3: from = monday; to = today; return true;
    case 4: from = monday.addDays(-7); to = monday.addDays(-1); return true;
    case 5: from = firstOfMonth; to = today; return true;
    // Counting from the first of the month holds for every month length: in March the day before
    // the 1st is the last of February, be it the 28th or 29th.
    case 6: from = firstOfMonth.addMonths(-1); to = firstOfMonth.addDays(-1); return true;
    case 7: from = QDate(2000, 1, 1); to = today; return true;
    default: return false;
    }
}

QString SelectDateCaption(int zt)
{
    if (zt < 0 || zt >= kPresetCount) return QString();
    return QString::fromUtf8(kCaptions[zt]);
}

void Set_Select_Date(QDateTimeEdit* ds1, QDateTimeEdit* ds2, QAbstractButton* Bit, int zt)
{
    QDate from, to;
    if (!SelectDateRange(zt, SelectDateToday(), from, to)) return;
    // click() runs the button's handlers before it returns, so both boxes must hold their dates by
    // then. A null control is skipped.
    if (ds1) ds1->setDate(from);
    if (ds2) ds2->setDate(to);
    if (Bit) Bit->click();
}

QMenu* CreateSelectDateMenu(QWidget* parent, QDateTimeEdit* ds1, QDateTimeEdit* ds2, QAbstractButton* Bit)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenu_Date"));
    for (int zt = 0; zt < kPresetCount; ++zt) {
        QAction* item = menu->addAction(SelectDateCaption(zt));
        item->setData(zt);
        // The lambda copies the three pointers, so the controls must live as long as an item can
        // be triggered. With the menu as context, the connection ends when the menu is destroyed.
        QObject::connect(item, &QAction::triggered, menu, [=] { Set_Select_Date(ds1, ds2, Bit, zt); });
    }
    return menu;
}

QDateEdit* NewDateBox(QWidget* parent, const QDate& date, const char* name)
{
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}
