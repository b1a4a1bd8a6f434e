// Frozen columns of the grid: the leading columns stay in sight while the others scroll sideways, and
// the two parts act as one grid (rows, keys, widths, layout, footer, menus).
#include "grid_test_screen.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/settings/ini_file.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

using grid_test::DoubleClickAt;
using grid_test::ManyRowsPacket;
using grid_test::TTestScreen;
using GridFolder = grid_test::TGridFolder;

namespace {

// A narrow list whose first two columns (商品编号, 商品名称) are frozen.
struct TFrozenScreen : TTestScreen {
    explicit TFrozenScreen(int tag = 0) : TTestScreen(QStringLiteral("F_Test"), tag)
    {
        // 380 pixels are too few for all columns, which gives the grid something to scroll
        // sideways. The form is not shown here, so a test can first restore a layout, set footers
        // or attach spies. Tag 0 is a list, tag 1 a line grid with editable cells.
        form.resize(380, 300);
        grid->SetFrozenCols(2);
        data.setData(ManyRowsPacket(100));
    }
    QTableView* frozen() const { return grid->FrozenView(); }
    void scrollRight()
    {
        // Setting the scroll bar bypasses the current cell, so the view moves without any change
        // of row or column.
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QApplication::processEvents();
    }
    // The cell of the grid a person sees at `at` (a point of the grid's viewport).
    QModelIndex cellSeenAt(QPoint at) const
    {
        // The frozen part is a second view lying over the left of the grid, so the grid's own
        // indexAt would name the column hidden beneath it. childAt finds the widget on top at that
        // point, and that view is asked, in its own coordinates.
        const QPoint global = grid->viewport()->mapToGlobal(at);
        QWidget* under = grid->childAt(grid->mapFromGlobal(global));
        if (under == frozen()->viewport()) return frozen()->indexAt(frozen()->viewport()->mapFromGlobal(global));
        EXPECT_EQ(under, grid->viewport());
        return grid->indexAt(at);
    }
    // The result is in coordinates of the frozen viewport, so events at this point must go to that
    // viewport and not to the grid's.
    QPoint frozenCellCentre(int row, int column) const { return frozen()->visualRect(grid->Model()->index(row, column)).center(); }
};

} // namespace

TEST(GridFrozenColumns, ScrolledToTheRightTheFrozenColumnsStayInSightWithTheirTitles)
{
    TFrozenScreen screen;
    screen.show();
    TDBGridEh* grid = screen.grid;
    const int id = grid->ColumnOfField("P_ID"), name = grid->ColumnOfField("P_Name");
    ASSERT_EQ(grid->FrozenColumns(), (QList<int>{id, name}));
    EXPECT_EQ(grid->FrozenWidth(), grid->ColumnWidth(id) + grid->ColumnWidth(name));
    // Without this the later checks would prove nothing, as a grid that fits its form never moves
    // its columns.
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);

    screen.scrollRight();
    // Column 0 of the grid itself is scrolled away by now, but its rectangle still gives the
    // height of the row.
    const int y = grid->visualRect(grid->Model()->index(0, 0)).center().y();
    EXPECT_EQ(screen.cellSeenAt({5, y}).column(), id);
    EXPECT_EQ(screen.cellSeenAt({grid->ColumnWidth(id) + 5, y}).column(), name);
    // Right of them the scrolled columns, the last one fully in sight.
    EXPECT_NE(screen.cellSeenAt({grid->FrozenWidth() + 5, y}).column(), name);
    // At the far end of the scroll range the last visible column ends at the right edge, so a
    // point 3 pixels inside it must belong to that column.
    const int last = grid->ColumnsInGridOrder(true).last();
    EXPECT_EQ(screen.cellSeenAt({grid->viewport()->width() - 3, y}).column(), last);
    EXPECT_EQ(screen.frozen()->horizontalHeader()->logicalIndexAt(5), id);
    EXPECT_EQ(screen.frozen()->geometry().left(), grid->viewport()->geometry().left());   // the row indicator stays left of them
    // The frozen view has all columns of the model and hides those that are not frozen. One that
    // is not hidden would show up twice.
    EXPECT_TRUE(screen.frozen()->isColumnHidden(grid->ColumnOfField("je")));
}

TEST(GridFrozenColumns, ClicksAndKeysMoveOneCurrentRowAndTheFocusStaysWithTheGrid)
{
    TFrozenScreen screen;
    screen.show();
    TDBGridEh* grid = screen.grid;
    screen.scrollRight();
    // The click goes to the frozen view, but row, selection and focus are checked on the grid: the
    // strip must hand all three over and keep no current row of its own.
    QTest::mouseClick(screen.frozen()->viewport(), Qt::LeftButton, {}, screen.frozenCellCentre(4, 1));
    EXPECT_EQ(screen.data.CurrentRow(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(4, {}));
    EXPECT_TRUE(grid->hasFocus());
    const int scrolled = grid->horizontalScrollBar()->value();
    EXPECT_EQ(scrolled, grid->horizontalScrollBar()->maximum());   // a click on a frozen cell does not scroll

    // Down moves the row in both parts; Right from the last frozen column shows the next one right of
    // the frozen edge, Left goes back without scrolling.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(screen.data.CurrentRow(), 5);
    EXPECT_TRUE(screen.frozen()->selectionModel()->isRowSelected(5, {}));
    QTest::keyClick(grid, Qt::Key_Right);
    const QModelIndex next = grid->currentIndex();
    EXPECT_EQ(next.column(), grid->ColumnOfField("sl"));
    // The grid was scrolled to the far right, so this column lay under the frozen strip. Being
    // inside the viewport is not enough; it has to start right of the strip to be seen.
    EXPECT_GE(grid->visualRect(next).left(), grid->FrozenWidth());
    EXPECT_LE(grid->visualRect(next).right(), grid->viewport()->width());
    const int shown = grid->horizontalScrollBar()->value();
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->currentIndex().column(), grid->ColumnOfField("P_Name"));
    EXPECT_EQ(grid->horizontalScrollBar()->value(), shown);

    // Moving far down scrolls both parts alike.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // The current cell is now in the last of the 100 rows. A strip that lagged behind would show
    // another row number at the same height.
    const int y = grid->visualRect(grid->currentIndex()).center().y();
    EXPECT_EQ(screen.cellSeenAt({5, y}).row(), 99);
    EXPECT_EQ(screen.frozen()->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
}

TEST(GridFrozenColumns, TheWheelOverTheFrozenPartScrollsTheWholeGrid)
{
    TFrozenScreen screen;
    screen.show();
    TDBGridEh* grid = screen.grid;
    const QPoint at = screen.frozenCellCentre(2, 0);
    // An angle delta of -240 is two wheel notches downwards, 120 units each. The event is sent to
    // the frozen viewport, where the mouse would be, yet the grid's scroll bar has to move.
    QWheelEvent wheel(at, screen.frozen()->viewport()->mapToGlobal(at), {}, {0, -240}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(screen.frozen()->viewport(), &wheel);
    QApplication::processEvents();
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    // Both views are asked just below their titles: the same top row means they moved together.
    EXPECT_EQ(grid->indexAt({grid->FrozenWidth() + 5, 2}).row(), screen.frozen()->indexAt({5, 2}).row());
}

TEST(GridFrozenColumns, WidthsOrderAndVisibilityOfTheGridShapeTheFrozenPart)
{
    TFrozenScreen screen;
    screen.show();
    TDBGridEh* grid = screen.grid;
    const int id = grid->ColumnOfField("P_ID"), name = grid->ColumnOfField("P_Name"), sl = grid->ColumnOfField("sl");

    // Dragging the right edge of a frozen title widens the column in both parts.
    QHeaderView* titles = screen.frozen()->horizontalHeader();
    // The last pixel of the title, where the header takes a press as the start of a resize and not
    // as a click for sorting.
    const int edge = titles->sectionViewportPosition(id) + titles->sectionSize(id) - 1;
    const int y = titles->height() / 2;
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, {edge, y});
    QTest::mouseMove(titles->viewport(), {edge + 30, y});
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, {edge + 30, y});
    QApplication::processEvents();
    // The column starts at 80 wide and the drag adds 30. The grid's own width has to change, not
    // just the title that was dragged.
    EXPECT_EQ(grid->ColumnWidth(id), 110);
    EXPECT_EQ(grid->FrozenWidth(), 110 + grid->ColumnWidth(name));

    // A width set on the grid, a column hidden or moved: the frozen part follows.
    grid->SetColumnWidth(name, 100);
    QApplication::processEvents();
    // 110 from the drag plus the 100 just set.
    EXPECT_EQ(grid->FrozenWidth(), 210);
    // The number of frozen columns counts visible ones only. With the first hidden, the third
    // moves up into the strip, so there are still two.
    grid->SetColumnVisible(id, false);
    QApplication::processEvents();
    EXPECT_EQ(grid->FrozenColumns(), (QList<int>{name, sl}));
    EXPECT_FALSE(screen.frozen()->isColumnHidden(sl));
    grid->SetColumnVisible(id, true);
    // The order is now sl, P_ID, P_Name. Which columns are frozen depends on their place in the
    // grid, not on the field, so P_Name leaves the strip.
    grid->SetColumnIndex(sl, 0);
    QApplication::processEvents();
    EXPECT_EQ(grid->FrozenColumns(), (QList<int>{sl, id}));
    EXPECT_EQ(screen.frozen()->horizontalHeader()->logicalIndexAt(5), sl);
    grid->SetFrozenCols(0);
    QApplication::processEvents();
    EXPECT_EQ(grid->FrozenWidth(), 0);
    EXPECT_FALSE(screen.frozen()->isVisible());
}

TEST_F(GridFolder, FrozenColumnsKeepTheWidthsSavedInTheLayout)
{
    {
        // The inner block destroys the first screen before the second is built, so the width of
        // 123 can only come from the saved layout. Both forms carry the same object name.
        TFrozenScreen screen;
        screen.form.setObjectName(QStringLiteral("F_Part"));
        RestoreGridLayouts(&screen.form);
        screen.grid->SetColumnWidth(screen.grid->ColumnOfField("P_Name"), 123);
        ASSERT_TRUE(SaveGridLayouts(&screen.form));
    }
    TFrozenScreen screen;
    screen.form.setObjectName(QStringLiteral("F_Part"));
    RestoreGridLayouts(&screen.form);
    screen.show();
    TDBGridEh* grid = screen.grid;
    EXPECT_EQ(grid->ColumnWidth(grid->ColumnOfField("P_Name")), 123);
    EXPECT_EQ(screen.frozen()->columnWidth(grid->ColumnOfField("P_Name")), 123);
    // P_ID was not changed and keeps its 80, so the strip is 203 wide.
    EXPECT_EQ(grid->FrozenWidth(), 80 + 123);
}

TEST(GridFrozenColumns, TheFooterUnderTheFrozenColumnsStaysWithThemAndTheSumsWithTheirColumns)
{
    TFrozenScreen screen;
    // Column 0 is frozen, so this text belongs in the footer of the strip, while the sum of je
    // stays in the grid's footer. Both footers are needed for the comparison below.
    screen.grid->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    screen.show();
    TDBGridEh* grid = screen.grid;
    grid->setFocus();
    grid->setCurrentIndex(grid->Model()->index(0, grid->ColumnOfField("sl")));
    QTest::keyClick(grid, Qt::Key_Right);   // onto 金额, whose sum is in the grid's footer
    TSumFooter* under = grid->FrozenFooter();
    ASSERT_TRUE(under->isVisible());
    // Mapped into the grid's coordinates, so that it can be compared with the viewport and the
    // grid's own footer.
    const QRect strip(under->mapTo(grid, QPoint(0, 0)), under->size());
    EXPECT_EQ(strip.left(), grid->viewport()->geometry().left());
    EXPECT_EQ(strip.width(), grid->FrozenWidth());
    EXPECT_EQ(strip.bottom(), grid->Footer()->geometry().bottom());
    EXPECT_EQ(strip.height(), grid->Footer()->height());
    // The sum column scrolled into sight has its cell in the grid's own footer, right of the frozen strip.
    const int je = grid->ColumnOfField("je");
    ASSERT_EQ(grid->currentIndex().column(), je);
    // Measured from the title: a sum column starting further left would have its total covered by
    // the frozen strip.
    EXPECT_GE(grid->horizontalHeader()->sectionViewportPosition(je), grid->FrozenWidth());
    // The last row still scrolls above both footers.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    const QRect lastRow = screen.frozen()->visualRect(grid->Model()->index(99, 0));
    // The footer covers the bottom of the frozen viewport, so the last row has to end above it,
    // not just inside the viewport.
    EXPECT_LE(lastRow.bottom(), screen.frozen()->viewport()->height() - under->height());

    // Without footers neither strip shows.
    grid->Model()->SetColumnFooter(je, TFooterKind::None);
    // Two columns have a footer, the sum and the text on column 0. The footer line goes away only
    // once both are removed.
    QApplication::processEvents();
    grid->Model()->SetColumnFooter(0, TFooterKind::None);
    QApplication::processEvents();
    EXPECT_FALSE(grid->FooterShown());
    EXPECT_FALSE(grid->Footer()->isVisible());
    EXPECT_FALSE(under->isVisible());
}

TEST(GridFrozenColumns, TheGridsMenuDoubleClicksAndTitleClicksWorkOnTheFrozenPart)
{
    TFrozenScreen screen;
    TDBGridEh* grid = screen.grid;
    // The policy and all three spies are set on the grid alone. What happens on the frozen part
    // therefore has to be passed on as the grid's own signals, so that screens need not know there
    // are two views.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(grid, &QWidget::customContextMenuRequested);
    QSignalSpy doubleClicks(grid, &QAbstractItemView::doubleClicked);
    QSignalSpy titles(grid, &TDBGridEh::TitleBtnClick);
    screen.show();
    screen.scrollRight();

    const QPoint at = screen.frozenCellCentre(3, 1);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, screen.frozen()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(screen.frozen()->viewport(), &menu);
    ASSERT_EQ(menus.count(), 1);
    // The signal gives a point relative to the grid's viewport, the event one relative to the
    // frozen viewport. Comparing them on the screen shows that the menu would open under the
    // mouse.
    EXPECT_EQ(grid->viewport()->mapToGlobal(menus[0][0].toPoint()), screen.frozen()->viewport()->mapToGlobal(at));

    DoubleClickAt(screen.frozen()->viewport(), at);
    // Exactly one: the event must reach the screen through the grid, but not a second time through
    // the strip.
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks[0][0].toModelIndex().row(), 3);

    QHeaderView* header = screen.frozen()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {header->sectionViewportPosition(1) + 10, header->height() / 2});
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toInt(), 1);
    // The first click on a title sorts with smDownEh. The marker is kept by the grid, and the
    // strip's header has to show it, because the grid's own title for this column is covered.
    EXPECT_EQ(grid->SortMarker(1), smDownEh);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
}

TEST(GridFrozenColumns, AFrozenCellOfALineGridIsEditedWhereItIsSeen)
{
    // Tag 1 makes this a line grid, whose cells open an editor on typing.
    TFrozenScreen screen(1);
    screen.show();
    TDBGridEh* grid = screen.grid;
    screen.scrollRight();
    grid->setFocus();
    grid->setCurrentIndex(grid->Model()->index(2, grid->ColumnOfField("P_Name")));
    QTest::keyClick(grid, Qt::Key_X);
    ASSERT_TRUE(grid->Editing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // An editor placed in the grid's own viewport would sit under the strip or out of sight, as
    // the grid is scrolled to the far right.
    EXPECT_TRUE(screen.frozen()->viewport()->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Return writes the text to the current row of the data. The typed key replaces the old name
    // and is not added to it, so exactly one letter remains.
    EXPECT_EQ(screen.data.FieldByName("P_Name").AsString(), QStringLiteral("x"));
}
