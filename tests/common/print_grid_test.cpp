// PrintGrid: the pages of a grid (title, column titles, rows, sum footer, page footer with the real page
// numbers and time) and the preview that shows them.
#include "grid_test_data.h"

#include "common/core/date_format.h"
#include "common/grid/grid_print_document.h"
#include "common/grid/print_grid.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/ui_test_handler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>

using grid_test::AddProductColumns;
using grid_test::ManyRowsPacket;
using grid_test::ProductsPacket;

namespace {

// A page that keeps the texts painted on it (A4 at 300 dpi, the printable area inside 10 mm margins).
class TTextEngine : public QPaintEngine {
public:
    // AllFeatures tells QPainter that nothing needs emulating for this engine, so painting arrives
    // here directly and text comes through drawTextItem.
    TTextEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // One text drawn in several fonts (Chinese and Latin) arrives in pieces that abut: joined again.
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // A piece belongs to the previous text when it lies on the same baseline and starts where
        // that one ended, each within half a pixel. After a text at x 100 with width 40, a piece
        // at 140.2 is joined and one at 150 starts a new entry. The isEmpty() test must stay
        // first, since constLast() needs an element.
        if (!texts.isEmpty() && std::abs(at.y() - positions.constLast().y()) < 0.5 && std::abs(at.x() - end_) < 0.5) {
            texts.last() += item.text();
            widths.last() += item.width();
        } else {
            texts << item.text();
            positions << at;
            widths << item.width();
        }
        // Moved on in both branches, so a third or fourth piece can join as well.
        end_ = at.x() + item.width();
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int lineCount) override { lines += lineCount; }
    void drawRects(const QRectF*, int) override {}
    Type type() const override { return User; }

    // The three lists run in parallel: an index means the same text in each. They must be filled
    // and cleared together.
    QStringList texts;
    QList<QPointF> positions;
    QList<double> widths;
    int lines = 0;

private:
    double end_ = 0;
};

// A paint device without pixels: it only answers the metrics that layout and painting ask for and
// hands out the recording engine. Its size stands for the printable area, so its origin is the
// corner inside the margins, not the corner of the paper.
class TTextPage : public QPaintDevice {
public:
    static constexpr int kDpi = 300;
    QPaintEngine* paintEngine() const override { return &engine; }
    // Pixels, millimetres and resolution have to agree, or fonts and column widths would be scaled
    // wrongly: 190 / 25.4 * 300 gives 2244 and 277 / 25.4 * 300 gives 3271, both cut to whole
    // pixels.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2244;    // 190 mm
        case PdmHeight: return 3271;   // 277 mm
        case PdmWidthMM: return 190;
        case PdmHeightMM: return 277;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return kDpi;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }
    QRectF area() const { return QRectF(0, 0, width(), height()); }
    // Mutable because paintEngine() is const and still has to return a pointer the painter can
    // write through.
    mutable TTextEngine engine;
};

// Paints one page and returns its texts in painting order. The document must have been laid out on
// this page before. Clearing first lets one page object serve several page numbers, and positions
// and widths stay in the engine for the caller until the next call.
QStringList PaintedTexts(TGridPrintDocument& document, TTextPage& page, int number)
{
    page.engine.texts.clear();
    page.engine.positions.clear();
    page.engine.widths.clear();
    QPainter painter(&page);
    document.PaintPage(painter, number);
    painter.end();
    return page.engine.texts;
}

// A grid on a data set, ready to print. The object name matters: the preview dialog is found as
// "Print" followed by it. The tests fill the data set afterwards, so the grid has to follow a
// later setData().
struct TPrintScreen {
    TPrintScreen()
    {
        SetDateFormat();
        grid.setObjectName(QStringLiteral("DBGridEh1"));
        grid.SetDataSet(&data);
        AddProductColumns(grid);
        SetDBGridStyle(&grid);
        // Freezes the print time so that footers can be compared as whole texts. The hook is
        // global, hence the reset in the destructor.
        SetGridPrintTimeForTests([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)); });
    }
    ~TPrintScreen() { SetGridPrintTimeForTests({}); }
    // Declared before the grid, which refers to it, so the grid is destroyed first.
    TClientDataSet data;
    TDBGridEh grid;
};

} // namespace

TEST(PrintGridPages, FooterMacrosAreFilledIn)
{
    SetDateFormat();
    const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
    // Month, day and time are padded to two digits, and the blank at the end belongs to the text.
    EXPECT_EQ(TGridPrintDocument::PageFooterText(TGridPrintDocument::kPageFooter, 2, 17, at),
              QStringLiteral("第2页/共17页     打印时间：2026-01-02 03:04:05 "));
    EXPECT_EQ(TGridPrintDocument::kPageFooter, QStringLiteral("第&[Page]页/共&[Pages]页     打印时间：&[Date] &[Time] "));
}

TEST(PrintGridPages, OnePageShowsTitleColumnTitlesRowsSumAndFooter)
{
    TPrintScreen screen;
    screen.data.setData(ProductsPacket());
    screen.grid.SetColumnVisible(screen.grid.ColumnOfField("bz"), false);
    TGridPrintDocument document(&screen.grid, QStringLiteral("商品列表"));
    TTextPage page;
    // Must return quietly without a printer and leave the document usable for the steps below.
    document.Print(nullptr);   // nothing to print on
    document.SetPrintTime(GridPrintTimeNow());
    // Splits the rows into pages for this device, so it has to come before PageCount() and
    // PaintPage().
    document.Layout(&page, page.area());
    ASSERT_EQ(document.PageCount(), 1);
    const QStringList texts = PaintedTexts(document, page, 1);
    // The title is painted first and the page footer last, which is what value(0) here and
    // constLast() below rely on.
    EXPECT_EQ(texts.value(0), QStringLiteral("商品列表"));
    // 111.85 is the sum footer: 12.35 - 0.50 + 100.00.
    for (const char* t : {"商品编号", "商品名称", "金额", "婴儿奶粉", "纸尿裤 L码", "12.35", "-0.50", "100.00", "111.85", "√"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texts.contains(QStringLiteral("备注")));   // hidden columns do not print
    EXPECT_EQ(texts.constLast(), QStringLiteral("第1页/共1页     打印时间：2026-12-15 09:30:05 "));
}

TEST(PrintGridPages, ManyRowsSpreadOverPagesWithRealPageNumbers)
{
    TPrintScreen screen;
    screen.data.setData(ManyRowsPacket(1000));
    // Drops the product columns, so the titles looked for below are plain field names such as
    // P_Name.
    screen.grid.SetColumns({});
    screen.grid.Model()->SetColumnFooter(screen.grid.ColumnOfField("je"), TFooterKind::Sum);
    TGridPrintDocument document(&screen.grid, QStringLiteral("明细"));
    TTextPage page;
    document.Layout(&page, page.area());
    const int pages = document.PageCount();
    ASSERT_GT(pages, 5);

    // Every row on exactly one page, in order; the sum footer after the last row.
    int expectedFirst = 0;
    // PageRows() gives the first row counted from 0 and the number of rows. Each page has to start
    // where the one before ended, which rules out gaps and overlaps.
    for (int p = 1; p <= pages; ++p) {
        int first = 0, count = 0;
        document.PageRows(p, first, count);
        EXPECT_EQ(first, expectedFirst);
        EXPECT_GT(count, 0);
        expectedFirst += count;
    }
    // The sum footer takes part in the paging as one more row after the 1000 data rows.
    EXPECT_EQ(expectedFirst, 1000 + 1);

    const QStringList second = PaintedTexts(document, page, 2);
    int first = 0, count = 0;
    document.PageRows(2, first, count);
    EXPECT_FALSE(second.contains(QStringLiteral("明细")));             // the title is on page 1 only
    EXPECT_TRUE(second.contains(QStringLiteral("P_Name")));            // column titles on every page
    // first counts from 0 but the names from 1. With first 40 and count 40 the page shows 商品41 to
    // 商品80, and 商品81 must be missing. contains() compares whole entries, so 商品8 would not be found
    // in 商品81.
    EXPECT_TRUE(second.contains(QStringLiteral("商品%1").arg(first + 1)));
    EXPECT_TRUE(second.contains(QStringLiteral("商品%1").arg(first + count)));
    EXPECT_FALSE(second.contains(QStringLiteral("商品%1").arg(first + count + 1)));
    EXPECT_EQ(second.constLast(), QStringLiteral("第2页/共%1页     打印时间：2026-12-15 09:30:05 ").arg(pages));

    const QStringList last = PaintedTexts(document, page, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("商品1000")));
    EXPECT_TRUE(last.contains(QStringLiteral("500750.00")));          // 1000*1001/2 + 1000*0.25
    // One arg() fills both %1, as the last page's number equals the page count.
    EXPECT_EQ(last.constLast(), QStringLiteral("第%1页/共%1页     打印时间：2026-12-15 09:30:05 ").arg(pages));
}

TEST(PrintGridPages, ColumnsTakeTheWidthOfTheirContentAndFillThePage)
{
    TPrintScreen screen;
    screen.data.setData(ProductsPacket());
    TDBGridEh& grid = screen.grid;
    TTextPage page;
    // However wide the screen shows a column, the print gives it what its texts need.
    QList<double> centres;
    // One width far too narrow and one far too wide for the names. If the screen width had an
    // influence, the last column would move between the two runs.
    for (int nameWidth : {30, 2000}) {
        SCOPED_TRACE(nameWidth);
        grid.SetColumnWidth(grid.ColumnOfField("P_Name"), nameWidth);
        TGridPrintDocument document(&grid, QString());
        document.Layout(&page, page.area());
        const QStringList texts = PaintedTexts(document, page, 1);
        EXPECT_TRUE(texts.contains(QStringLiteral("纸尿裤 L码")));
        const int at = static_cast<int>(page.engine.texts.indexOf(QStringLiteral("件数")));
        ASSERT_GE(at, 0);
        // The middle of the title of the last column: its start plus half its width.
        centres << page.engine.positions.at(at).x() + page.engine.widths.at(at) / 2;
    }
    EXPECT_NEAR(centres[0], centres[1], 1);
    // 0.8 of 2244 is about 1795 pixels. A table not stretched to the page would end further left.
    EXPECT_GT(centres[0], page.width() * 0.8) << "the last column lies at the right of the filled page";
}

// A product name longer than the page gives way: it wraps within its cell, and every column title
// stays whole.
TEST(PrintGridPages, ALongTextWrapsAndNoTitleIsCut)
{
    TPrintScreen screen;
    engine::Packet p = ProductsPacket();
    const QString longName = QStringLiteral("婴儿有机配方奶粉一段零到六个月适用含乳铁蛋白与益生菌九百克罐装加量送量勺和密封夹子礼盒版本");
    // Changed in the packet before setData() hands it over. std::get throws if that cell does not
    // hold text.
    std::get<std::string>(p.rows[0][1]) = longName.toStdString();
    screen.data.setData(p);
    screen.grid.SetColumnWidth(screen.grid.ColumnOfField("P_Name"), 40);
    TTextPage page;
    TGridPrintDocument document(&screen.grid, QStringLiteral("商品列表"));
    document.Layout(&page, page.area());
    const QStringList texts = PaintedTexts(document, page, 1);
    for (const char* title : {"商品编号", "商品名称", "数量", "金额", "备注", "选择", "件数"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(title))) << title;
    // The lines of a wrapped cell arrive as separate texts. Joined without a separator they must
    // give the full name, so wrapping may not drop a character.
    EXPECT_TRUE(texts.join(QString()).contains(longName)) << "the long name is cut";
    // U+2026 is the ellipsis that would show a text shortened to fit.
    for (const QString& t : texts) EXPECT_FALSE(t.contains(QChar(0x2026))) << t.toStdString();
    // Only with DK_SHOTS set does the test also write the page as a picture to look at. Nothing is
    // checked on it.
    if (const QString shots = qEnvironmentVariable("DK_SHOTS"); !shots.isEmpty()) {
        QImage sheet(827, 1169, QImage::Format_RGB32); // A4 at 100 dpi
        // 3937 dots per metre is 100 dpi, so fonts come out in proportion to the 827 x 1169 sheet.
        sheet.setDotsPerMeterX(3937);
        sheet.setDotsPerMeterY(3937);
        sheet.fill(Qt::white);
        // The earlier layout was made for 300 dpi and does not fit this device. A margin of 40
        // pixels on each side leaves 747 x 1089.
        document.Layout(&sheet, QRectF(40, 40, 747, 1089));
        QPainter painter(&sheet);
        document.PaintPage(painter, 1);
        painter.end();
        sheet.save(shots + QStringLiteral("/print_grid_wrap.png"));
    }
}

// Columns that need more than a portrait page turn the page to landscape; a narrow grid stays portrait.
TEST(PrintGridPreview, AWideGridPrintsInLandscape)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        TPrintScreen screen;
        engine::Packet p = ProductsPacket();
        if (wide)
            for (auto& row : p.rows) std::get<std::string>(row[4]) = std::string(140, 'x');
        screen.data.setData(p);
        TScriptedUiHandler ui;
        // Starts as the value the narrow case expects, so only done() below proves that the dialog
        // was really seen.
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        ui.onDialog("PrintDBGridEh1", [&](QDialog* d) {
            orientation = static_cast<QPrintPreviewDialog*>(d)->printer()->pageLayout().orientation();
            // Closes the modal preview, without which PrintGrid would not return.
            d->reject();
        });
        PrintGrid(&screen.grid, QStringLiteral("商品列表"));
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(orientation, wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

TEST(PrintGridPreview, ThePreviewOpensWithEveryPage)
{
    TPrintScreen screen;
    screen.data.setData(ManyRowsPacket(300));
    TScriptedUiHandler ui;
    int pages = 0;
    ui.onDialog("PrintDBGridEh1", [&](QDialog* d) {
        auto* preview = d->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // The preview fills its pages some time after it opens, so the count can still be 0 at
        // this point.
        WaitUntil([&] { return preview->pageCount() > 0; });
        pages = preview->pageCount();
        d->reject();
    });
    PrintGrid(&screen.grid, QStringLiteral("商品列表"));
    EXPECT_TRUE(ui.done());
    EXPECT_GT(pages, 1);
}

// Goes through three kinds of nothing: a data set that was never filled, one with fields but no
// rows left, and no grid at all. Each has to return without opening a dialog.
TEST(PrintGridPreview, AnEmptyGridPrintsNothing)
{
    TPrintScreen screen;
    TScriptedUiHandler ui;   // no preview expected
    PrintGrid(&screen.grid, QStringLiteral("商品列表"));
    screen.data.setData(ProductsPacket());
    screen.data.EmptyDataSet();
    PrintGrid(&screen.grid, QStringLiteral("商品列表"));
    PrintGrid(nullptr, QString());
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST(PrintGridPreview, APrinterAskingForSomePagesGetsOnlyThose)
{
    TPrintScreen screen;
    screen.data.setData(ManyRowsPacket(1000));
    TGridPrintDocument document(&screen.grid, QStringLiteral("明细"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The process id keeps test runs going on at the same time from writing the same file.
    const QString file = QDir::temp().filePath(QStringLiteral("dk-print-range-%1.pdf").arg(QCoreApplication::applicationPid()));
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    // Pages count from 1 and both ends are included, so 2 to 3 means two pages.
    printer.setFromTo(2, 3);
    document.Print(&printer);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Closed before the removal, since Windows does not delete an open file.
    pdf.close();
    QFile::remove(file);
    // With three pages or fewer the range would hardly be a selection. The count is known here
    // because Print() has laid out the document itself.
    EXPECT_GT(document.PageCount(), 3);
    // "/Type /Page" is also the beginning of "/Type /Pages", the node that groups the pages. Its
    // hits are subtracted so that only real pages remain.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2) << "pages in the PDF";
}
