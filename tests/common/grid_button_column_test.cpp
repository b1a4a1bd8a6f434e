// Button columns of the grid: a click on a row's button or Space on its cell runs the action for that
// row; the rest of the grid goes on as before.
#include "grid_test_screen.h"

#include "common/grid/cell_button.h"
#include "common/grid/db_grid_eh.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using grid_test::DoubleClickAt;
using grid_test::ManyRowsPacket;
using grid_test::TTestScreen;

namespace {

// A list (tag 0) or a line grid (tag 1) with a "删除" button column at the end.
struct TButtonScreen : TTestScreen {
    explicit TButtonScreen(int tag) : TTestScreen(QStringLiteral("F_Test"), tag)
    {
        column = grid->AddButtonColumn(QStringLiteral("Btn_Delete"), QStringLiteral("删除"),
                                       [this](int row) { pressed << row; }, QString(), 50)
                     .Column();
        data.setData(ManyRowsPacket(20));
        show();
    }
    QRect cell(int row) const { return grid->visualRect(grid->Model()->index(row, column)); }
    void clickButton(int row)
    {
        static_cast<QAbstractItemView*>(grid)->scrollTo(grid->Model()->index(row, column));
        QApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row).center());
    }

    int column = -1;
    QList<int> pressed;
};

} // namespace

TEST(GridButtonColumn, AClickRunsTheActionForThatRowAndMakesItCurrent)
{
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        TButtonScreen screen(tag);
        TDBGridEh* grid = screen.grid;
        EXPECT_EQ(grid->ColumnTitle(screen.column), QStringLiteral("删除"));
        EXPECT_EQ(grid->ColumnWidth(screen.column), 50);
        screen.clickButton(3);
        EXPECT_EQ(screen.pressed, QList<int>{3});
        EXPECT_EQ(screen.data.CurrentRow(), 3);
        EXPECT_FALSE(grid->Editing());
        EXPECT_TRUE(grid->Model()->index(3, screen.column).data().toString().isEmpty());   // no data of its own

        // A click elsewhere on the row does not press it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->Model()->index(5, 1)).center());
        EXPECT_EQ(screen.pressed, QList<int>{3});
        EXPECT_EQ(screen.data.CurrentRow(), 5);
    }
}

TEST(GridButtonColumn, SpaceOnTheButtonCellPressesItAndElsewhereDoesNot)
{
    TButtonScreen screen(1);
    TDBGridEh* grid = screen.grid;
    grid->setFocus();
    grid->setCurrentIndex(grid->Model()->index(2, screen.column - 1));
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(grid->currentIndex().column(), screen.column);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(screen.pressed, QList<int>{2});
    EXPECT_FALSE(grid->Editing());

    grid->setCurrentIndex(grid->Model()->index(2, grid->ColumnOfField("sl")));
    QTest::keyClick(grid, Qt::Key_5);   // an editable cell opens its editor as ever
    EXPECT_EQ(screen.pressed, QList<int>{2});
    EXPECT_TRUE(grid->Editing());
}

TEST(GridButtonColumn, TwoQuickClicksAreTwoPressesNotADoubleClickOnTheRow)
{
    TButtonScreen screen(0);
    TDBGridEh* grid = screen.grid;
    QSignalSpy doubleClicks(grid, &QAbstractItemView::doubleClicked);
    screen.clickButton(1);
    DoubleClickAt(grid->viewport(), screen.cell(1).center());
    EXPECT_EQ(screen.pressed, (QList<int>{1, 1, 1}));
    EXPECT_EQ(doubleClicks.count(), 0);

    // A double click on another cell still reaches the screen.
    DoubleClickAt(grid->viewport(), grid->visualRect(grid->Model()->index(1, 0)).center());
    EXPECT_EQ(doubleClicks.count(), 1);
}
