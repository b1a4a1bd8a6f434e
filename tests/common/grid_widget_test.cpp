// The grid of the screens: SetDBGrid by tag, the title-click sort, the sum footer under the rows, the
// column chooser and the layouts kept in Grid.ini.
#include "grid_test_data.h"
#include "grid_test_screen.h"
#include "support/test_server.h"

#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/ds_sort.h"
#include "common/grid/f_se_ttitle.h"
#include "common/grid/grid_layout.h"
#include "common/grid/set_db_grid.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/controls.h"
#include "common/ui/ui_test_handler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QToolTip>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using grid_test::AddProductColumns;
using grid_test::ManyRowsPacket;
using grid_test::ProductsPacket;
using grid_test::TTestScreen;
using GridFolder = grid_test::TGridFolder;


// --- SetDBGrid ------------------------------------------------------------------------------------

TEST(GridWidget, SetDBGridGivesEachTagItsKind)
{
    struct Case {
        int tag;
        bool rowSelect, editing, hints, sorts;
    };
    // Tag 0 is the list that selects whole rows, cannot be edited and sorts. Tags 1 and 5 give an
    // editable grid without sorting. Tag 2 sorts as well and is the only one here with cell hints.
    const Case cases[] = {
        {0, true, false, false, true},
        {1, false, true, false, false},
        {2, false, true, true, true},    // selection and editing stay as the form set them (editable cells)
        {5, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TTestScreen screen(QStringLiteral("F_Test"), c.tag);
        TDBGridEh* grid = screen.grid;
        EXPECT_EQ(grid->selectionBehavior() == QAbstractItemView::SelectRows, c.rowSelect);
        // Editing needs both an edit trigger in the view and a model that is not read-only. Either
        // one alone can block it.
        EXPECT_EQ(grid->editTriggers() != QAbstractItemView::NoEditTriggers && !grid->Model()->ReadOnly(), c.editing);
        EXPECT_EQ(grid->ShowHint(), c.hints);
        // A title click sorts only through this handler, so whether it is set tells whether the
        // grid sorts.
        EXPECT_EQ(static_cast<bool>(grid->OnTitleBtnClick), c.sorts);
        // The common look.
        EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(231, 245, 251));
        EXPECT_TRUE(grid->horizontalHeader()->sectionsClickable());
        EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
        EXPECT_FALSE(grid->horizontalHeader()->stretchLastSection());
        EXPECT_TRUE(grid->verticalHeader()->isVisible() || !screen.form.isVisible());
        EXPECT_GE(grid->RowHeight(), 15);
        EXPECT_GE(grid->TitleHeight(), 18);
    }
}

TEST(GridWidget, AReadOnlyListCannotBeEditedAndALineGridCan)
{
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        TTestScreen screen(QStringLiteral("F_Test"), tag);
        screen.data.setData(ProductsPacket());
        screen.show();
        TDBGridEh* grid = screen.grid;
        const QModelIndex name = grid->Model()->index(0, grid->ColumnOfField("P_Name"));
        grid->setFocus();
        // Clicks with the mouse, so that the grid's own selection behaviour picks the cell or the
        // whole row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(name).center());
        EXPECT_EQ(grid->currentIndex(), name);
        QTest::keyClick(grid, Qt::Key_F2);   // the edit key
        QApplication::processEvents();
        // An opened cell editor takes the focus. If none opened, the focus is still on the grid.
        QWidget* editor = QApplication::focusWidget();
        if (tag == 0) {
            EXPECT_FALSE(grid->Editing());
            // Typing straight into the grid is the other way an edit could start, so it must leave
            // the field unchanged too.
            TypeText(grid, QStringLiteral("x"));
            EXPECT_EQ(screen.data.FieldByName("P_Name").AsString(), QStringLiteral("婴儿奶粉"));
            EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, QModelIndex()));
        } else {
            // Stops here if no editor opened, since the keys below would otherwise go to the wrong
            // widget.
            ASSERT_TRUE(grid->Editing());
            ASSERT_NE(editor, grid);
            // Selects the old text, so that the typed name replaces it and is not added to it.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            TypeText(editor, QStringLiteral("奶粉罐"));
            // Return closes the editor and writes its text through the model into the data set,
            // where the next check reads it.
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(screen.data.FieldByName("P_Name").AsString(), QStringLiteral("奶粉罐"));
        }
    }
}

TEST(GridWidget, EnterMovesToTheNextCellAsTab)
{
    TTestScreen screen(QStringLiteral("F_Test"), 1);
    screen.data.setData(ProductsPacket());
    screen.show();
    TDBGridEh* grid = screen.grid;
    grid->setFocus();
    grid->setCurrentIndex(grid->Model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    // From the last column, Enter goes on to the first column of the next row.
    grid->setCurrentIndex(grid->Model()->index(0, grid->ColumnCount() - 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 0);
}

TEST(GridWidget, TheSumFooterLiesUnderTheRowsAndTheLastRowScrollsAboveIt)
{
    TTestScreen screen;
    // With rows at least 15 pixels high, 200 of them need 3000 pixels or more in a form 300 high,
    // so the grid has to scroll.
    screen.data.setData(ManyRowsPacket(200));
    screen.show();
    TDBGridEh* grid = screen.grid;
    // The strip is there because AddProductColumns gives the money column a sum footer.
    ASSERT_TRUE(grid->FooterShown());
    TSumFooter* footer = grid->Footer();
    ASSERT_TRUE(footer->isVisible());
    const QRect area = grid->viewport()->geometry();
    EXPECT_EQ(footer->x(), 0);   // its cells are measured from the grid's left edge
    // The footer covers the lowest part of the viewport instead of making the viewport shorter,
    // which is why the scrolling has to allow for it.
    EXPECT_EQ(footer->geometry().bottom(), area.bottom());
    EXPECT_GE(footer->width(), area.right());
    EXPECT_EQ(grid->Model()->FooterText(grid->ColumnOfField("je")), QStringLiteral("20150.00")); // 200*201/2 + 200*0.25

    // The lowest pixel a row may reach, in viewport coordinates, without going under the footer.
    const int limit = grid->viewport()->height() - footer->height();
    grid->scrollToBottom();
    QApplication::processEvents();
    const int last = grid->Model()->rowCount() - 1;
    EXPECT_LE(grid->visualRect(grid->Model()->index(last, 0)).bottom(), limit);

    // Moving the cursor down to the last row keeps it above the footer.
    grid->scrollToTop();
    grid->setFocus();
    grid->setCurrentIndex(grid->Model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), last);
    EXPECT_LE(grid->visualRect(grid->currentIndex()).bottom(), limit);

    // Without footers there is no strip.
    grid->Model()->SetColumnFooter(grid->ColumnOfField("je"), TFooterKind::None);
    QApplication::processEvents();
    EXPECT_FALSE(grid->FooterShown());
    EXPECT_FALSE(footer->isVisible());
}

TEST(GridWidget, ASortableListShowsCellTextsAsHints)
{
    // The same event goes to both kinds of grid. Tag 0 shows that without the hint setting no text
    // appears.
    for (int tag : {2, 0}) {
        SCOPED_TRACE(tag);
        TTestScreen screen(QStringLiteral("F_Test"), tag);
        screen.data.setData(ProductsPacket());
        screen.show();
        TDBGridEh* grid = screen.grid;
        // The tooltip is shared by the whole program, so one left over from the previous round has
        // to go first.
        QToolTip::hideText();
        const QModelIndex name = grid->Model()->index(1, grid->ColumnOfField("P_Name"));
        const QPoint at = grid->visualRect(name).center();
        // Sending the help event directly avoids waiting for the hover delay. It needs the
        // position both within the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), tag == 2 ? QStringLiteral("纸尿裤 L码") : QString());
        QToolTip::hideText();
    }
}

TEST(GridWidget, AnUntouchedNewRecordIsDroppedWhenTheFocusLeaves)
{
    TTestScreen screen(QStringLiteral("F_Test"), 1);
    // Gives the focus somewhere else to go within the same form.
    auto* other = new QLineEdit(&screen.form);
    screen.form.layout()->addWidget(other);
    screen.data.setData(ProductsPacket());
    screen.show();
    screen.grid->setFocus();
    // Opens an empty record in insert state, as a user does by moving below the last row of a line
    // grid.
    screen.data.Append();
    ASSERT_EQ(screen.data.State(), dsInsert);
    other->setFocus();
    QApplication::processEvents();
    // Leaving the grid cancels the record, so the count is back at the three rows of the packet.
    EXPECT_EQ(screen.data.State(), dsBrowse);
    EXPECT_EQ(screen.data.RecordCount(), 3);

    // A record the user has typed into stays.
    screen.grid->setFocus();
    screen.data.Append();
    // One written field is enough to make the record count as touched. It then stays open in
    // insert state and is neither dropped nor posted.
    screen.data.FieldByName("P_ID").SetAsString("004");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(screen.data.State(), dsInsert);
}

// --- DsSort -----------------------------------------------------------------------------------------

TEST(GridSort, TitleClicksSortByTheMarkerTheyLeave)
{
    struct Case {
        const char* field;
        int clicks;
        TSortMarkerEh marker;
        QStringList ids;   // empty: no sort
    };
    // The first click leaves smDownEh and sorts ascending, the second leaves smUpEh and sorts
    // descending, and the third starts over. Values are compared by type: money ascending gives
    // -0.5, 12.3456, 100, while as text "100" would come before "12.3456". Likewise n descending
    // gives 10, 3, -7.
    const Case cases[] = {
        {"P_ID", 1, smDownEh, {"001", "002", "003"}},
        {"P_ID", 2, smUpEh, {"003", "002", "001"}},
        {"P_ID", 3, smDownEh, {"001", "002", "003"}},
        {"je", 1, smDownEh, {"001", "003", "002"}},
        {"n", 2, smUpEh, {"002", "003", "001"}},
        {"P_SelectZt", 1, smNoneEh, {}},   // the tick column of the pickers
        {"bz", 1, smNoneEh, {}},           // memo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " x" + std::to_string(c.clicks));
        TTestScreen screen;
        screen.data.setData(ProductsPacket());
        screen.show();
        const int column = screen.grid->ColumnOfField(c.field);
        for (int i = 0; i < c.clicks; ++i) screen.clickTitle(column);
        EXPECT_EQ(screen.grid->SortMarker(column), c.marker);
        if (c.ids.isEmpty()) {
            // Without a sort no index is chosen, and the rows stay in the order in which the
            // packet delivered them.
            EXPECT_TRUE(screen.data.IndexName().isEmpty());
            EXPECT_EQ(screen.ids(), QStringList({"003", "001", "002"}));
        } else {
            // The sort works through an index named "px" on the data set, so the order belongs to
            // the data and not just to the view.
            EXPECT_EQ(screen.data.IndexName(), QStringLiteral("px"));
            EXPECT_EQ(screen.ids(), c.ids);
        }
    }
}

// The sort arrow a person sees in a column title: "up" (▲, widest at its foot) or "down" (▼). The
// column's title is a blank, so that only the arrow is drawn dark inside its section.
QString ArrowShown(TDBGridEh& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    // Draws the header into an image, so the test judges what is painted and not the marker value.
    const QImage image = header->grab().toImage();
    // Leaves out 3 pixels at each side and 2 at top and bottom, so that the section's border lines
    // do not count as part of the arrow.
    const QRect section(header->sectionViewportPosition(column) + 3, 2, header->sectionSize(column) - 6, header->height() - 4);
    QList<int> widths;   // dark pixels of each row, top to bottom, rows without any left out
    for (int y = section.top(); y <= section.bottom(); ++y) {
        int dark = 0;
        for (int x = section.left(); x <= section.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++dark;
        if (dark > 0)
            widths << dark;
    }
    // Fewer than two dark rows, or the same width at top and bottom, is not a triangle.
    if (widths.size() < 2 || widths.first() == widths.last())
        return QStringLiteral("none");
    // Rows of 1, 3 and 5 dark pixels from the top widen towards the foot, so the arrow points up.
    // Rows of 5, 3 and 1 make it point down.
    return widths.first() < widths.last() ? QStringLiteral("up") : QStringLiteral("down");
}

TEST(GridSort, AscendingShowsTheUpArrowAndDescendingTheDownArrow)
{
    TTestScreen screen;
    screen.data.setData(ProductsPacket());
    const int column = screen.grid->ColumnOfField("P_ID");
    screen.grid->Columns(column).SetTitle(QStringLiteral(" "));
    screen.show();
    EXPECT_EQ(ArrowShown(*screen.grid, column), QStringLiteral("none"));
    screen.clickTitle(column);
    ASSERT_EQ(screen.ids(), QStringList({"001", "002", "003"}));   // ascending
    // The marker for ascending is named smDownEh, yet the arrow drawn for it points up. Anyone
    // changing the painting must keep the two apart.
    EXPECT_EQ(ArrowShown(*screen.grid, column), QStringLiteral("up"));
    screen.clickTitle(column);
    ASSERT_EQ(screen.ids(), QStringList({"003", "002", "001"}));   // descending
    EXPECT_EQ(ArrowShown(*screen.grid, column), QStringLiteral("down"));
}

// Ctrl+F in a grid opens the find dialog; "查找下一个" walks the matches and comes round again.
TEST(GridFind, CtrlFFindsTheNextMatchingCellAndSaysWhenThereIsNone)
{
    TTestScreen screen;
    screen.data.setData(ProductsPacket());   // rows: 003 婴儿奶粉, 001 纸尿裤 L码, 002 奶瓶
    screen.show();
    TDBGridEh* grid = screen.grid;
    const int name = grid->ColumnOfField("P_Name");
    grid->setCurrentIndex(grid->Model()->index(0, name));
    grid->setFocus();
    // Collects the current row after every search, in order, and is compared as a whole at the
    // end.
    QList<int> rows;
    auto findNext = [&](QDialog* d) {
        QTest::mouseClick(Control<QPushButton>(d, "Button1"), Qt::LeftButton);
        rows << grid->currentIndex().row();
    };
    TScriptedUiHandler ui;
    // The script is only registered here. It runs when Ctrl+F opens the dialog further down, and
    // it has finished by the time that key press returns.
    ui.onDialog("GridFind", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("查找"));
        auto* scope = Control<QComboBox>(d, "AdvComboBox1");
        EXPECT_EQ(scope->currentText(), QStringLiteral("商品名称"));   // the grid's current column
        EXPECT_EQ(scope->itemText(0), QStringLiteral("所有列"));
        auto* text = Control<QLineEdit>(d, "Edit1");
        TypeText(text, QStringLiteral("奶"));
        findNext(d);   // after the current row
        findNext(d);   // round to the top
        text->clear();
        // Differs in case from "L码" in row 1, which is found because case does not count until
        // CheckBox1 is ticked.
        TypeText(text, QStringLiteral("l码"));
        QTest::keyClick(text, Qt::Key_Return);   // Enter in the text finds too
        rows << grid->currentIndex().row();
        Control<QCheckBox>(d, "CheckBox1")->setChecked(true);   // now "l" is not "L"
        // Finds nothing, so the message expected below appears and the cursor stays on row 1,
        // which is recorded a second time.
        findNext(d);
        text->clear();
        TypeText(text, QStringLiteral("00"));
        scope->setCurrentIndex(0);   // every column: the ids
        Control<QComboBox>(d, "AdvComboBox2")->setCurrentIndex(2);   // the start of the field
        // The search goes on behind the current cell, the name in row 1. The id "001" of that row
        // lies before it, so the next field starting with "00" is the id "002" in row 2.
        findNext(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Covers the one search without a match. It has to be registered before the key press, because
    // the message appears while the dialog is still open.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没有找到“l码”！"));
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
    // In order: "奶" found in row 2, then round to row 0, "l码" in row 1, no match so still row 1,
    // and "00" in row 2.
    EXPECT_EQ(rows, QList<int>({2, 0, 1, 1, 2}));
    // Searching all columns also moves the cursor to the column of the match, from the name to the
    // id.
    EXPECT_EQ(grid->currentIndex().column(), grid->ColumnOfField("P_ID"));
}

TEST(GridSort, ALineGridDoesNotSortOnATitleClick)
{
    TTestScreen screen(QStringLiteral("F_Test"), 1);
    screen.data.setData(ProductsPacket());
    screen.show();
    screen.clickTitle(screen.grid->ColumnOfField("P_ID"));
    EXPECT_TRUE(screen.data.IndexName().isEmpty());
    EXPECT_EQ(screen.grid->SortMarker(screen.grid->ColumnOfField("P_ID")), smNoneEh);
    EXPECT_EQ(screen.ids(), QStringList({"003", "001", "002"}));
}

TEST(GridSort, TheIndexInUseIsDroppedAndANewQueryDropsTheSort)
{
    TTestScreen screen;
    screen.data.setData(ProductsPacket());
    screen.data.AddIndex("by_name", "P_Name");
    // Makes the index the active one, which is the case where the sort has to replace an index
    // that is in use.
    screen.data.SetIndexName("by_name");
    const int je = screen.grid->ColumnOfField("je");
    // Runs the title click without a mouse, so the form need not be shown.
    screen.grid->ClickTitle(je);
    EXPECT_FALSE(screen.data.HasIndex("by_name"));
    EXPECT_EQ(screen.data.IndexName(), QStringLiteral("px"));
    EXPECT_EQ(screen.grid->SortMarker(je), smDownEh);

    // A marker left on "none" sorts descending.
    screen.grid->ClearSortMarkers();
    // Calls the sort directly, so no click has set a marker first. That is how it can meet a
    // column whose marker is still none.
    DsSort(screen.grid, screen.grid->ColumnOfField("P_ID"));
    EXPECT_EQ(screen.ids(), QStringList({"003", "002", "001"}));

    // The gateway clears the index name before it loads: the marker goes with the sort.
    screen.data.SetIndexName(QString());
    screen.data.setData(ProductsPacket());
    EXPECT_EQ(screen.grid->SortMarker(screen.grid->ColumnOfField("P_ID")), smNoneEh);
    EXPECT_EQ(screen.ids(), QStringList({"003", "001", "002"}));
}

TEST(GridSort, NoDataSetOrAnInactiveOneDoesNothing)
{
    TTestScreen screen;
    // The screen's data set was never given a packet, so it is not open.
    DsSort(screen.grid, 0);   // inactive
    EXPECT_TRUE(screen.data.IndexName().isEmpty());
    // A grid to which no data set was ever attached. This call and the null one below pass if they
    // simply return.
    TDBGridEh bare;
    DsSort(&bare, 0);
    DsSort(nullptr, 0);
}

// --- SeTtitle -----------------------------------------------------------------------------------------

TEST(GridColumnChooser, TicksShowAndUntickedHideInGridOrder)
{
    TTestScreen screen;
    screen.data.setData(ProductsPacket());
    TDBGridEh* grid = screen.grid;
    // ColumnOfField gives a column's fixed number, while SetColumnIndex changes its place on the
    // screen. Moving a column does not change its number.
    grid->SetColumnIndex(grid->ColumnOfField("je"), 0);       // 金额 first in the grid
    grid->SetColumnVisible(grid->ColumnOfField("n"), false);

    TScriptedUiHandler ui;
    QStringList captions;
    QList<bool> ticks;
    // The captions and ticks are copied before anything is changed, because the dialog and its
    // list are gone once SeTtitle returns.
    ui.onDialog("F_SeTtitle", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("设置显示列"));
        auto* list = Control<QListWidget>(d, "CheckListBox1");
        for (int i = 0; i < list->count(); ++i) {
            captions << list->item(i)->text();
            ticks << (list->item(i)->checkState() == Qt::Checked);
        }
        // The list follows the places in the grid, so entry 0 is the money column that was moved
        // to the front.
        list->item(0)->setCheckState(Qt::Unchecked);   // 金额
        // Hidden columns are listed too, without a tick. Otherwise they could not be brought back
        // here.
        list->item(7 - 1)->setCheckState(Qt::Checked);  // 件数
        Control<QPushButton>(d, "Button1")->click();    // 保存
    });
    SeTtitle(grid);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(captions, QStringList({"金额", "商品编号", "商品名称", "数量", "备注", "选择", "件数"}));
    EXPECT_EQ(ticks, QList<bool>({true, true, true, true, true, true, false}));
    EXPECT_FALSE(grid->ColumnVisible(grid->ColumnOfField("je")));
    EXPECT_TRUE(grid->ColumnVisible(grid->ColumnOfField("n")));
    EXPECT_TRUE(grid->ColumnVisible(grid->ColumnOfField("P_ID")));
    // The global pointer to the dialog must be cleared once the dialog closes, so that nothing
    // keeps using it.
    EXPECT_EQ(F_SeTtitle, nullptr);
}

TEST(GridColumnChooser, CancelAndEscChangeNothing)
{
    for (const char* way : {"退出", "Esc"}) {
        SCOPED_TRACE(way);
        TTestScreen screen;
        TDBGridEh* grid = screen.grid;
        TScriptedUiHandler ui;
        ui.onDialog("F_SeTtitle", [&](QDialog* d) {
            auto* list = Control<QListWidget>(d, "CheckListBox1");
            // Unticks everything, so that even one change carried over to the grid would hide a
            // column.
            for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
            // The key goes to the list, which would have the focus, and has to reach the dialog
            // from there.
            if (QString::fromUtf8(way) == QLatin1String("Esc")) QTest::keyClick(list, Qt::Key_Escape);
            else Control<QPushButton>(d, "Button2")->click();
        });
        SeTtitle(grid);
        EXPECT_TRUE(ui.done());
        for (int c = 0; c < grid->ColumnCount(); ++c) EXPECT_TRUE(grid->ColumnVisible(c));
    }
}

TEST(GridColumnChooser, ADeniedRightShowsOnlyTheNotice)
{
    TTestScreen screen;
    int checks = 0;
    // The check is one function for the whole program. It refers to a local counter here, so it
    // has to be removed before the test ends.
    SetColumnChooserRightCheck([&] {
        ++checks;
        return false;
    });
    TScriptedUiHandler ui;   // no dialog expected: the check shows the notice itself
    SeTtitle(screen.grid);
    SetColumnChooserRightCheck({});
    // The right is asked for exactly once per call, since the check may show a notice each time.
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

// --- Grid.ini ---------------------------------------------------------------------------------------

TEST_F(GridFolder, GridLayoutIsSavedWhenTheScreenClosesAndRestoredWhenItOpens)
{
    {
        // The inner block destroys the first screen before the second is built, so the layout can
        // only come from the file.
        TTestScreen screen(QStringLiteral("F_Part"));
        // Nothing has been saved yet, so this also covers restoring without a stored layout.
        RestoreGridLayouts(&screen.form);
        TDBGridEh* grid = screen.grid;
        grid->SetColumnWidth(grid->ColumnOfField("P_Name"), 222);
        grid->SetColumnVisible(grid->ColumnOfField("bz"), false);
        grid->SetColumnWidth(grid->ColumnOfField("bz"), 133);            // a hidden column keeps a width
        grid->SetColumnIndex(grid->ColumnOfField("n"), 0);
        grid->SetRowHeight(21);
        grid->SetColumnDropDownRows(grid->ColumnOfField("P_Name"), 12);
        // Set so that the second half can show that sort markers do not come back.
        grid->SetSortMarker(grid->ColumnOfField("P_ID"), smUpEh);
        ASSERT_TRUE(SaveGridLayouts(&screen.form));
    }
    TIniFile ini(GridIniFileName());
    EXPECT_EQ(QFileInfo(ini.FileName()).fileName(), QStringLiteral("Grid.ini"));
    EXPECT_TRUE(ini.SectionExists("F_Part"));
    // A key the grid code does not know, put in the grid's section to see whether a later save
    // leaves it alone.
    ini.WriteString("F_Part", "Other", "kept");

    // The same form name as before, since the section is chosen by the name of the form.
    TTestScreen screen(QStringLiteral("F_Part"));
    screen.data.setData(ProductsPacket());
    RestoreGridLayouts(&screen.form);
    TDBGridEh* grid = screen.grid;
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField("P_Name")), 222);
    EXPECT_FALSE(grid->ColumnVisible(grid->ColumnOfField("bz")));
    // A Qt header reports a width of 0 for a hidden section, so the grid has to remember the real
    // width itself. Showing the column further down brings back 133.
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField("bz")), 133);
    EXPECT_EQ(grid->ColumnIndex(grid->ColumnOfField("n")), 0);
    // The column n moved to place 0, so the id column shifted to 1.
    EXPECT_EQ(grid->ColumnIndex(grid->ColumnOfField("P_ID")), 1);
    EXPECT_EQ(grid->RowHeight(), 21);
    EXPECT_EQ(grid->ColumnDropDownRows(grid->ColumnOfField("P_Name")), 12);
    EXPECT_EQ(grid->SortMarker(grid->ColumnOfField("P_ID")), smNoneEh);   // markers are not restored
    grid->SetColumnVisible(grid->ColumnOfField("bz"), true);
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField("bz")), 133);

    // Saving again does not erase the section first.
    ASSERT_TRUE(SaveGridLayouts(&screen.form));
    // Opens the file anew, to read what the second save left there.
    TIniFile again(GridIniFileName());
    EXPECT_EQ(again.ReadString("F_Part", "Other"), QStringLiteral("kept"));
}

TEST_F(GridFolder, AGridWhoseColumnsComeWithItsDataTakesItsLayoutWhenTheyCome)
{
    {
        // Declares no columns, so the grid creates them from the fields of the packet when the
        // data arrives.
        TTestScreen screen(QStringLiteral("F_Report"), 0, false);
        screen.data.setData(ProductsPacket());
        screen.grid->SetColumnWidth(screen.grid->ColumnOfField("P_Name"), 240);
        screen.grid->SetColumnVisible(screen.grid->ColumnOfField("n"), false);
        screen.grid->SetColumnIndex(screen.grid->ColumnOfField("je"), 0);
        ASSERT_TRUE(SaveGridLayouts(&screen.form));
    }
    TTestScreen screen(QStringLiteral("F_Report"), 0, false);
    // The layout has nothing to apply to yet. It has to be kept and applied when setData brings
    // the columns.
    RestoreGridLayouts(&screen.form);       // no columns yet
    EXPECT_EQ(screen.grid->ColumnCount(), 0);
    screen.data.setData(ProductsPacket());  // the query brings them
    TDBGridEh* grid = screen.grid;
    // One column for each field of the packet. The lookups below would make no sense without them.
    ASSERT_EQ(grid->ColumnCount(), 7);
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField("P_Name")), 240);
    EXPECT_FALSE(grid->ColumnVisible(grid->ColumnOfField("n")));
    EXPECT_EQ(grid->ColumnIndex(grid->ColumnOfField("je")), 0);

    // The next query keeps what the user has since changed.
    grid->SetColumnWidth(grid->ColumnOfField("P_ID"), 99);
    screen.data.SetIndexName(QString());
    screen.data.setData(ProductsPacket());
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField("P_ID")), 99);
    EXPECT_EQ(grid->ColumnIndex(grid->ColumnOfField("je")), 0);
}

TEST_F(GridFolder, EachScreenHasItsOwnSectionAndBadValuesAreIgnored)
{
    {
        TIniFile ini(GridIniFileName());
        // The key joins the grid's name and the field's name, and its value is a comma list that
        // begins with the column's place and its width. Here neither of these two is a number.
        ini.WriteString("F_A", "DBGridEh1.Column.P_Name", "x,abc,7");
        ini.WriteString("F_A", "DBGridEh1.RowHeight", "-4");
        // Place 0 and width 300. The grid has the same name as on F_A, so only the section keeps
        // the two screens apart.
        ini.WriteString("F_B", "DBGridEh1.Column.P_Name", "0,300,1,7,0");
    }
    TTestScreen a(QStringLiteral("F_A"));
    // Read before restoring, because the default height is not a fixed number the test could name.
    const int defaultRowHeight = a.grid->RowHeight();
    RestoreGridLayouts(&a.form);
    // A bad entry leaves the column as AddProductColumns set it, with width 150 and visible, and
    // does not turn into a width of 0.
    EXPECT_EQ(a.grid->ColumnWidth(a.grid->ColumnOfField("P_Name")), 150);   // as declared
    EXPECT_TRUE(a.grid->ColumnVisible(a.grid->ColumnOfField("P_Name")));
    // A height of -4 is out of range and is ignored in the same way.
    EXPECT_EQ(a.grid->RowHeight(), defaultRowHeight);
    TTestScreen b(QStringLiteral("F_B"));
    RestoreGridLayouts(&b.form);
    EXPECT_EQ(b.grid->ColumnWidth(b.grid->ColumnOfField("P_Name")), 300);
    EXPECT_EQ(b.grid->ColumnIndex(b.grid->ColumnOfField("P_Name")), 0);
}
