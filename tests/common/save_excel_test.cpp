// SaveExcel: the workbook is read back by an independent reader (openpyxl, run as a separate process).
#include "grid_test_data.h"
#include "support/test_server.h"

#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/ui_test_handler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using grid_test::AddProductColumns;
using grid_test::ProductsPacket;

namespace {

// Every cell of the first sheet as {"v": value, "t": python type, "f": number format}, row by row.
const char* const kReader = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows():
    rows.append([{"v": c.value, "t": type(c.value).__name__, "f": c.number_format} for c in row])
sys.stdout.write(json.dumps(rows, ensure_ascii=False))
)py";

// Gives the sheet as an array of rows, each an array of cell objects with value, Python type and
// number format. Output that is not JSON turns into an empty array, which the row counts in the
// tests catch.
QJsonArray ReadWorkbook(const QString& path)
{
    QProcess python;
    // The script is passed as text with -c, so the workbook's path arrives in it as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Both indexes count from 0, and row 0 holds the titles. A place outside the sheet gives an empty
// object, so comparing its value fails instead of crashing.
QJsonObject Cell(const QJsonArray& rows, int row, int column) { return rows.at(row).toArray().at(column).toObject(); }

struct TGridFile : public ::testing::Test {
    void SetUp() override
    {
        grid.setObjectName(QStringLiteral("DBGridEh1"));
        grid.SetDataSet(&data);
        AddProductColumns(grid);
        SetDBGridStyle(&grid);
        data.setData(ProductsPacket());
    }
    void TearDown() override { SetSaveExcelDialog({}); }
    QString path(const QString& name) const { return QDir(QString::fromStdString(folder.str())).filePath(name); }
    // Makes the dialog answer with a name in the temporary folder, without adding an extension. An
    // empty name answers as a cancelled dialog does.
    void choose(const QString& name)
    {
        SetSaveExcelDialog([this, name](QWidget*) {
            ++dialogs;
            return name.isEmpty() ? QString() : path(name);
        });
    }

    testing_support::TempFolder folder;
    // Declared before the grid that points to it: members are destroyed in reverse order, so the
    // data set outlives the grid.
    TClientDataSet data;
    TDBGridEh grid;
    // Counts how often a file name was asked for, which tells a cancelled dialog from one that was
    // not opened.
    int dialogs = 0;
};

using SaveExcelExport = TGridFile;

} // namespace

TEST_F(SaveExcelExport, TheWorkbookHoldsTheVisibleColumnsInGridOrderWithNumbersAsNumbers)
{
    grid.SetColumnVisible(grid.ColumnOfField("bz"), false);
    // Moving je to the front makes it sheet column 0, and the hidden bz takes no column at all, so
    // the columns checked below follow this new order.
    grid.SetColumnIndex(grid.ColumnOfField("je"), 0);
    // Changes the number format of sl in the sheet to four decimals, while the stored value stays
    // 2.25.
    grid.Model()->SetColumnDecimals(grid.ColumnOfField("sl"), 4);
    grid.ClickTitle(grid.ColumnOfField("P_ID"));   // the rows go out as the grid shows them
    choose(QStringLiteral("销售明细"));
    {
        TScriptedUiHandler ui;
        ui.expectMessage(ApplicationTitle(), QStringLiteral("导出完成！"));
        SaveExcel(&grid);
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(dialogs, 1);
    // The name was chosen without an extension; the export adds it.
    const QString file = path(QStringLiteral("销售明细.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QJsonArray rows = ReadWorkbook(file);
    ASSERT_EQ(rows.size(), 1 + 3 + 1);   // titles, rows, sum footer

    QStringList titles;
    for (const auto& c : rows.at(0).toArray()) titles << c.toObject().value("v").toString();
    EXPECT_EQ(titles, QStringList({"金额", "商品编号", "商品名称", "数量", "选择", "件数"}));

    // Row 1 is product 001 (sorted by 商品编号).
    EXPECT_EQ(Cell(rows, 1, 0).value("t").toString(), QStringLiteral("float"));
    // The value and its format are stored apart: the cell holds the number -0.5 and "0.00" only
    // says how to show it.
    EXPECT_DOUBLE_EQ(Cell(rows, 1, 0).value("v").toDouble(), -0.5);
    EXPECT_EQ(Cell(rows, 1, 0).value("f").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(Cell(rows, 1, 1).value("t").toString(), QStringLiteral("str"));   // "001" stays text
    EXPECT_EQ(Cell(rows, 1, 1).value("v").toString(), QStringLiteral("001"));
    EXPECT_EQ(Cell(rows, 1, 2).value("v").toString(), QStringLiteral("纸尿裤 L码"));
    EXPECT_DOUBLE_EQ(Cell(rows, 1, 3).value("v").toDouble(), 2.25);
    EXPECT_EQ(Cell(rows, 1, 3).value("f").toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(Cell(rows, 1, 4).value("t").toString(), QStringLiteral("bool"));
    EXPECT_TRUE(Cell(rows, 1, 4).value("v").toBool());
    EXPECT_EQ(Cell(rows, 1, 5).value("t").toString(), QStringLiteral("int"));
    EXPECT_EQ(Cell(rows, 1, 5).value("v").toInt(), -7);
    EXPECT_DOUBLE_EQ(Cell(rows, 2, 0).value("v").toDouble(), 100);
    EXPECT_DOUBLE_EQ(Cell(rows, 3, 0).value("v").toDouble(), 12.3456);   // the value, shown with 2 decimals
    EXPECT_EQ(Cell(rows, 3, 2).value("v").toString(), QStringLiteral("婴儿奶粉"));

    // The sum footer, as a number.
    EXPECT_DOUBLE_EQ(Cell(rows, 4, 0).value("v").toDouble(), 111.8456);
    // A column without a sum leaves its footer cell empty, not 0 or an empty text.
    EXPECT_EQ(Cell(rows, 4, 1).value("t").toString(), QStringLiteral("NoneType"));
}

TEST_F(SaveExcelExport, AllRowsGoOutNotOnlyTheSelectedOnes)
{
    data.setData(grid_test::ManyRowsPacket(2500));
    grid.SetColumns({});   // every field
    // A selection of one row must make no difference to the export.
    grid.selectRow(5);
    choose(QStringLiteral("all.xlsx"));
    TScriptedUiHandler ui;
    ui.expectMessage(QString(), QStringLiteral("导出完成！"));
    SaveExcel(&grid);
    const QJsonArray rows = ReadWorkbook(path(QStringLiteral("all.xlsx")));
    // 2500 rows and the titles; without a sum there is no footer row here. With the titles at 0,
    // index 2500 is the last data row.
    ASSERT_EQ(rows.size(), 2501);
    EXPECT_EQ(Cell(rows, 2500, 0).value("v").toString(), QStringLiteral("002500"));
    EXPECT_EQ(Cell(rows, 2500, 1).value("v").toString(), QStringLiteral("商品2500"));
    EXPECT_DOUBLE_EQ(Cell(rows, 2500, 3).value("v").toDouble(), 2500.25);
}

TEST(SaveExcelName, XlsxIsAddedOnlyWhenTheNameLacksIt)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    // The ending is compared without regard to case and is kept as typed. It has to be the real
    // end, dot included, so .xls, .2024, .xlsx.bak and a bare "axlsx" all get .xlsx added. An
    // empty name stays empty, which keeps a cancelled dialog recognisable.
    const Case cases[] = {
        {"/tmp/a", "/tmp/a.xlsx"},
        {"/tmp/a.xlsx", "/tmp/a.xlsx"},
        {"/tmp/a.XLSX", "/tmp/a.XLSX"},
        {"/tmp/a.Xlsx", "/tmp/a.Xlsx"},
        {"/tmp/a.xls", "/tmp/a.xls.xlsx"},
        {"/tmp/a.Xls", "/tmp/a.Xls.xlsx"},
        {"/tmp/报表.2024", "/tmp/报表.2024.xlsx"},
        {"/tmp/a.xlsx.bak", "/tmp/a.xlsx.bak.xlsx"},
        {"/tmp/axlsx", "/tmp/axlsx.xlsx"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(ExcelFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written));
    }
}

// The two cases stop at different points: a cancelled dialog has been asked once, whereas an empty
// grid must not ask at all.
TEST_F(SaveExcelExport, AnEmptyGridOrACancelledDialogDoesNothing)
{
    choose(QString());
    {
        TScriptedUiHandler ui;   // nothing is shown
        SaveExcel(&grid);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    EXPECT_EQ(dialogs, 1);
    // Starts the count again, so the 0 expected below belongs to the empty grid alone.
    dialogs = 0;
    data.EmptyDataSet();
    choose(QStringLiteral("never"));
    {
        TScriptedUiHandler ui;
        SaveExcel(&grid);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("never.xlsx"))));
}

// No choose() here, so the export opens its real dialog, and the script finds it by its object
// name.
TEST_F(SaveExcelExport, TheSaveDialogIsDrivenLikeAnyOther)
{
    TScriptedUiHandler ui;
    const QString name = path(QStringLiteral("typed"));
    ui.onDialog("SaveDialog1", [&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(name);
        // Called through the QDialog pointer, where accept() is public; QFileDialog declares its
        // own as protected.
        d->accept();
    });
    ui.expectMessage(QString(), QStringLiteral("导出完成！"));
    SaveExcel(&grid);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(QFileInfo::exists(name + ".xlsx"));
}

// The folder in the chosen path does not exist, so the file cannot be created. The error must
// reach the caller as an exception whose text opens with the name of the action.
TEST_F(SaveExcelExport, AFileThatCannotBeWrittenRaisesAndIsNotReportedDone)
{
    choose(QStringLiteral("no-such-folder/out"));
    TScriptedUiHandler ui;   // no "导出完成！"
    try {
        SaveExcel(&grid);
        // Reached only when SaveExcel returns normally, which would mean that the failure went
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("导出Excel文件“"))) << e.what();
    }
    // The message that the export is done must not appear after an error.
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no-such-folder/out.xlsx"))));
}
