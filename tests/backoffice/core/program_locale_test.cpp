// The program speaks Chinese whatever the machine's locale: the tests run as the program does after
// SetUpApplication, under the machine's LANG (C or C.UTF-8 on the build machines).
#include "common/print/report_designer.h"
#include "common/ui/dialogs.h"
#include "common/ui/ui_test_handler.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Spelled out instead of taken from QLocale(), so the date text expected of the file dialog does
// not follow the default locale that these tests check.
const QLocale kChinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);

TEST(ProgramLocale, TheDefaultLocaleIsChineseWhateverTheMachinesLocale)
{
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
    // QLocale::system() ignores the default set by the program. On a Chinese machine both month
    // names would be equal and the last check would fail for no reason, so it is skipped after the
    // first two have run.
    if (QLocale::system().language() == QLocale::Chinese)
        GTEST_SKIP() << "the machine's own locale is Chinese: nothing tells the two apart";
    EXPECT_NE(QLocale().monthName(12), QLocale::system().monthName(12));
}

TEST(ProgramLocale, TheDatePopUpNamesMonthsAndDaysInChinese)
{
    QDateEdit date;
    // Without the calendar pop-up enabled, calendarWidget() returns null.
    date.setCalendarPopup(true);
    date.setDate(QDate(2026, 12, 15));
    QCalendarWidget* calendar = date.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->show();
    // Qt's internal object names are the only handle on these child widgets, so the null checks
    // stop the test if a name is not found.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("十二月"));
    auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList weekdays;
    // Row 0 of the calendar's model holds the weekday headings. The whole row is gathered, so
    // neither the first day of the week nor a week-number column matters.
    for (int column = 0; column < days->model()->columnCount(); ++column)
        weekdays << days->model()->index(0, column).data().toString();
    EXPECT_TRUE(weekdays.contains(QStringLiteral("周一"))) << weekdays.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(weekdays.contains(QStringLiteral("Mon")));
}

TEST(ProgramLocale, TheFileDialogWritesTypesAndDatesInChinese)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("单据")));
    const QDateTime changed = QFileInfo(QDir(folder.path()).filePath(QStringLiteral("单据"))).lastModified();
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    // A native dialog has no Qt child widgets, and the tree view could not be found in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder.path());
    TScriptedUiHandler ui;
    // The script is registered before ShowModal, which returns only once the dialog is closed,
    // here by reject().
    ui.onDialog(QStringLiteral("SaveDialog1"), [&](QDialog* d) {
        auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* files = view->model();
        // The file system model reads the folder in the background, so its rows appear some time
        // after the dialog opens.
        ASSERT_TRUE(WaitUntil([&] { return files->rowCount(view->rootIndex()) > 0; }, 5000));
        const QModelIndex row = files->index(0, 0, view->rootIndex());
        EXPECT_EQ(row.data().toString(), QStringLiteral("单据"));
        // Column 2 is the type and column 3 the modification date.
        EXPECT_EQ(row.siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
        EXPECT_EQ(row.siblingAtColumn(3).data().toString(), kChinese.toString(changed, QLocale::ShortFormat));
        d->reject();
    });
    ShowModal(dialog);
    EXPECT_TRUE(ui.done());
}

TEST(ProgramLocale, TheDesignersPaperListReadsChinese)
{
    QTemporaryDir folder;
    TReportDesigner designer(QDir(folder.path()).filePath(QStringLiteral("xsd.dkr")), QStringLiteral("销售单"));
    QStringList papers;
    for (int i = 0; i < designer.ComboPaper->count(); ++i)
        papers << designer.ComboPaper->itemText(i);
    EXPECT_TRUE(papers.contains(QStringLiteral("信纸（Letter）"))) << papers.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(papers.contains(QStringLiteral("自定义")));
    EXPECT_FALSE(papers.contains(QStringLiteral("Letter")));
    EXPECT_FALSE(papers.contains(QStringLiteral("Custom")));
    // Only the visible text is Chinese; the item's data stays "Letter". Were the text missing,
    // indexOf would give -1 and the data would be an empty string, which fails the check.
    EXPECT_EQ(designer.ComboPaper->itemData(papers.indexOf(QStringLiteral("信纸（Letter）"))).toString(), QStringLiteral("Letter"));
}

} // namespace
