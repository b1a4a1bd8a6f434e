// The Excel reader against workbooks written by independent writers: openpyxl for .xlsx (written by
// the test), a hand-made BIFF8 file for .xls (tests/fixtures/excel), and files that are neither.
#include "common/excel/excel_workbook.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <fstream>

namespace {

// Writes an .xlsx with openpyxl: the python statements get `wb` (a new workbook) and `ws` (its first sheet).
QString WriteXlsx(const testing_support::TempFolder& folder, const std::string& statements)
{
    // The file name is fixed, so a second call with the same folder overwrites the first workbook.
    const std::string path = (folder.path() / "book.xlsx").string();
    // The statements are pasted in as they are, so they must start at column 0 or python refuses
    // the indentation. The path goes into a raw string literal, where backslashes are kept but a
    // single quote would end it.
    const std::string script = "import datetime, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n" + statements +
                               "\nwb.save(r'" + path + "')\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromStdString(script)});
    // Also false when python cannot be started. EXPECT is used because ASSERT needs a void
    // function. The path is returned even after a failure, so the caller's open() then reports it
    // too.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromStdString(path);
}

} // namespace

TEST(ExcelWorkbook, ReadsXlsxCellsAsTheImportsTakeThem)
{
    testing_support::TempFolder folder;
    const QString path = WriteXlsx(folder, R"py(
ws.title = '商品'
ws.append(['商品编码', '单价', None, '数量', '日期'])
ws.append(['P001', 12.5, None, 3, datetime.date(2024, 5, 1)])
ws.append([6901234567890, 'abc', None, 0.1, datetime.datetime(2024, 5, 1, 8, 30)])
ws['A4'] = '  带空格 '
ws['B7'] = 'far'
ws2 = wb.create_sheet('第二页')
ws2['A1'] = 'other'
)py");
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    EXPECT_EQ(book.sheets(), (QStringList{"商品", "第二页"}));
    struct Case {
        int row, column;
        const char* text;
    };
    // Rows and columns count from 1. Whole numbers come without a decimal point, and 13 digits
    // without an exponent. A date has no time part, while a datetime has seconds even if they are
    // 0. Spaces are kept. Gaps such as row 5 and cells far outside the used area read as empty
    // text.
    const Case cases[] = {
        {1, 1, "商品编码"}, {1, 2, "单价"}, {1, 3, ""}, {1, 4, "数量"},
        {2, 1, "P001"}, {2, 2, "12.5"}, {2, 4, "3"}, {2, 5, "2024-05-01"},
        {3, 1, "6901234567890"}, {3, 2, "abc"}, {3, 4, "0.1"}, {3, 5, "2024-05-01 08:30:00"},
        {4, 1, "  带空格 "}, {5, 1, ""}, {7, 2, "far"}, {100, 100, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(book.cell(c.row, c.column), QString::fromUtf8(c.text));
    }
    // B7 alone sets this: rows 5 and 6 are empty, yet still count.
    EXPECT_EQ(book.lastRow(), 7);
    // Sheets count from 0, unlike cells. With two sheets 1 is the last one, and 2 is refused.
    // cell() reads from the sheet activated last.
    ASSERT_TRUE(book.activate(1));
    EXPECT_EQ(book.cell(1, 1), "other");
    EXPECT_FALSE(book.activate(2));
}

TEST(ExcelWorkbook, ReadsXlsFixture)
{
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(QStringLiteral(DK_FIXTURES "/excel/lines.xls"))) << book.errorString().toStdString();
    EXPECT_EQ(book.sheets(), QStringList{"商品"});
    EXPECT_EQ(book.cell(1, 1), "商品编码");
    EXPECT_EQ(book.cell(1, 3), "数量");
    EXPECT_EQ(book.cell(2, 1), "P001");
    EXPECT_EQ(book.cell(2, 2), "12.5");
    EXPECT_EQ(book.cell(2, 3), "3");
    EXPECT_EQ(book.cell(2, 4), "2024-05-01");
    EXPECT_EQ(book.cell(3, 1), "6901234567890");
    EXPECT_EQ(book.cell(3, 2), "abc");
    EXPECT_EQ(book.cell(4, 1), "");
    EXPECT_EQ(book.cell(5, 1), "P004");
}

TEST(ExcelWorkbook, RefusesFilesThatAreNoWorkbook)
{
    testing_support::TempFolder folder;
    const auto write = [&](const char* name, const std::string& bytes) {
        const auto path = folder.path() / name;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before open() reads them.
        std::ofstream(path, std::ios::binary) << bytes;
        return QString::fromStdString(path.string());
    };
    // The binary cases give explicit lengths and start with a genuine zip or OLE signature, so
    // looking at the first bytes is not enough to refuse them. The last path is never written.
    const QString cases[] = {
        write("text.xls", "商品编码,数量\nP001,1\n"),
        write("zip.xlsx", std::string("PK\x03\x04not really a zip", 20)),
        write("ole.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0')),
        write("empty.xlsx", ""),
        QString::fromStdString((folder.path() / "missing.xlsx").string()),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // A new reader for each file, so no error text is left over from the case before.
        ExcelWorkbook book;
        EXPECT_FALSE(book.open(path));
        EXPECT_FALSE(book.errorString().isEmpty());
        EXPECT_FALSE(book.isOpen());
        EXPECT_EQ(book.cell(1, 1), "");
    }
}
