#pragma once
// A screen with one grid for the grid tests, and a fixture that gives the program a folder of its own.
#include "grid_test_data.h"
#include "support/test_server.h"

#include "common/grid/set_db_grid.h"
#include "common/settings/program_folder.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace grid_test {

// A double click as the mouse makes it: press, release, double click, release.
inline void DoubleClickAt(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// A screen with one grid, as the list screens build it.
struct TTestScreen {
    explicit TTestScreen(const QString& name = QStringLiteral("F_Test"), int tag = 0, bool declareColumns = true)
    {
        form.setObjectName(name);
        grid = new TDBGridEh(&form);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->SetTag(tag);
        grid->SetDataSet(&data);
        if (declareColumns) AddProductColumns(*grid);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        form.resize(700, 300);
        SetDBGrid(&form);
    }
    void show()
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
    }
    QStringList ids() const
    {
        QStringList out;
        for (int r = 0; r < grid->Model()->rowCount(); ++r) out << grid->Model()->index(r, grid->ColumnOfField("P_ID")).data().toString();
        return out;
    }
    void clickTitle(int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QWidget form;
    TClientDataSet data;
    TDBGridEh* grid = nullptr;
};

class TGridFolder : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderForTests(QString::fromStdString(folder.str())); }
    void TearDown() override { SetProgramFolderForTests(QString()); }
    testing_support::TempFolder folder;
};

} // namespace grid_test
