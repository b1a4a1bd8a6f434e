/*
 * Lays a grid out on pages and paints them. The constructor fixes the visible columns, their
 * order, the row count and the fonts; Layout then measures the texts, fits the column widths and
 * works out heights and page count; PaintPage draws one page from those numbers. Layout must
 * therefore run before PaintPage, and again for another device or page size, since its results are
 * in that device's pixels. Cell texts are not copied but read from the grid's model while
 * measuring and painting, so the grid must stay alive and its rows unchanged until the last page.
 */
#include "common/grid/grid_print_document.h"

#include "common/core/date_format.h"
#include "common/grid/db_grid_eh.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

const QString TGridPrintDocument::kPageFooter = QStringLiteral("第&[Page]页/共&[Pages]页     打印时间：&[Date] &[Time] ");

namespace {

constexpr double kCellPoints = 9;
constexpr double kTitlePoints = 14;
constexpr double kFooterPoints = 9;
const QColor kTitleBackground(230, 230, 230);
const QColor kFooterBackground(242, 242, 242);

// The clock lives in a function-local static, created on first use. While it is empty,
// GridPrintTimeNow reads the system time.
std::function<QDateTime()>& PrintClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QFont PointFont(const QFont& base, double points, bool bold)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

QDateTime GridPrintTimeNow() { return PrintClock() ? PrintClock()() : QDateTime::currentDateTime(); }

// Passing an empty function brings the system time back.
void SetGridPrintTimeForTests(std::function<QDateTime()> now) { PrintClock() = std::move(now); }

QString TGridPrintDocument::PageFooterText(const QString& pattern, int page, int pages, const QDateTime& time)
{
    QString text = pattern;
    // The closing bracket keeps "&[Page]" from matching inside "&[Pages]", so the order of these
    // two does not matter. Page 2 of 5 turns the start of the default pattern into "第2页/共5页".
    text.replace(QLatin1String("&[Pages]"), QString::number(pages));
    text.replace(QLatin1String("&[Page]"), QString::number(page));
    text.replace(QLatin1String("&[Date]"), DateToStr(time.date()));
    text.replace(QLatin1String("&[Time]"), TimeToStr(time.time()));
    return text;
}

// The time taken here serves pages painted without Print, which takes a new one.
TGridPrintDocument::TGridPrintDocument(TDBGridEh* grid, const QString& title)
    : grid_(grid), title_(title), printTime_(GridPrintTimeNow())
{
    const TDataSetModel* model = grid->Model();
    for (int column : grid->ColumnsInGridOrder(true)) {
        TPrintColumn c;
        c.column = column;
        c.title = grid->ColumnTitle(column);
        c.gridWidth = std::max(1, grid->ColumnWidth(column));
        // Just the horizontal part is kept, because paintCell adds its own vertical centring.
        c.alignment = model->ColumnAlignment(column) & Qt::AlignHorizontal_Mask;
        const int field = model->FieldIndexOfColumn(column);
        // The field index is tested first, as a negative one would become a huge subscript after
        // the cast.
        c.check = field >= 0 && grid->DataSet() &&
                  grid->DataSet()->Fields()[static_cast<std::size_t>(field)].type == engine::FieldType::Boolean;
        columns_.push_back(c);
    }
    rows_ = model->rowCount();
    footer_ = grid->FooterShown();
    // Family and style come from the grid, but the sizes are fixed, so the size of the screen font
    // does not affect the print.
    cellFont_ = PointFont(grid->font(), kCellPoints, false);
    titleFont_ = PointFont(grid->font(), kTitlePoints, true);
    footerFont_ = PointFont(grid->font(), kFooterPoints, false);
}

// How many rows are read to measure the texts: past it, a long grid's first rows stand for the rest.
constexpr int kMeasuredRows = 2000;
// The most lines a wrapped cell or title takes.
constexpr int kMostLines = 3;

// Sets padding_ and, for each column, the widths that its texts and its title need on one line,
// padding on both sides included. FitWidths, Layout and paintCell all build on these values.
void TGridPrintDocument::Measure(QPaintDevice* device)
{
    const QFontMetricsF cell(cellFont_, device);
    // Titles are painted bold, so they are measured bold as well.
    const QFontMetricsF bold(PointFont(cellFont_, kCellPoints, true), device);
    padding_ = std::ceil(cell.averageCharWidth() * 0.5);
    const TDataSetModel* model = grid_->Model();
    const int measured = std::min(rows_, kMeasuredRows);
    for (auto& c : columns_) {
        double text = 0;
        for (int row = 0; row < measured; ++row) text = std::max(text, cell.horizontalAdvance(cellText(row, c)));
        if (footer_) text = std::max(text, cell.horizontalAdvance(model->FooterText(c.column)));
        c.textNeed = std::ceil(text) + 2 * padding_;
        c.titleNeed = std::ceil(bold.horizontalAdvance(c.title)) + 2 * padding_;
        // The last term keeps a column with neither title nor texts from shrinking to its padding.
        c.need = std::max({c.textNeed, c.titleNeed, 2 * padding_ + cell.averageCharWidth() * 2});
    }
}

double TGridPrintDocument::NeededWidth(QPaintDevice* device)
{
    Measure(device);
    double total = 0;
    for (const auto& c : columns_) total += c.need;
    return total;
}

void TGridPrintDocument::ChooseOrientation(QPrinter* printer)
{
    if (!printer) return;
    // This is the printable width in the orientation the printer has on entry. The orientation is
    // changed to landscape or left alone, so the printer should come in as portrait.
    const double portrait = printer->pageLayout().paintRectPixels(printer->resolution()).width();
    if (NeededWidth(printer) > portrait) printer->setPageOrientation(QPageLayout::Landscape);
}

// Columns as wide as they need, widened alike to fill the page; when they need more than the page,
// the widest give way down to a common width (no column below half its title's width, nor below two
// characters), and their texts wrap.
void TGridPrintDocument::FitWidths(double width)
{
    double total = 0;
    for (const auto& c : columns_) total += c.need;
    // With no columns there is nothing to share out, and the divisions by total below would fail.
    if (total <= 0) return;
    if (total <= width) {
        // Needs of 100 and 300 on a width of 600 become 150 and 450.
        for (auto& c : columns_) c.width = c.need * width / total;
        return;
    }
    std::vector<double> floor;
    double floors = 0;
    for (const auto& c : columns_) {
        // With a padding of 3 and a title need of 66, the title text takes 60, half of it is 30,
        // and the floor is 36. The outer min keeps a floor from exceeding the column's need.
        floor.push_back(std::min(c.need, std::max(std::ceil((c.titleNeed - 2 * padding_) / 2) + 2 * padding_, 2 * padding_ + 2 * padding_)));
        floors += floor.back();
    }
    if (floors >= width) {
        // Even the floors do not fit, so they shrink in proportion: 60 and 40 on a width of 80
        // become 48 and 32.
        for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i].width = floor[i] * width / floors;
        return;
    }
    // The common width the widest columns shrink to, found by halving.
    double low = 0, high = 0;
    // The largest need as cap gives the full total, which is too wide, and a cap of 0 gives the
    // floors, which fit. The wanted cap lies between them.
    for (const auto& c : columns_) high = std::max(high, c.need);
    for (int step = 0; step < 50; ++step) {
        const double cap = (low + high) / 2;
        double sum = 0;
        // With needs of 500, 200 and 100, small floors and a width of 600, the first cap of 250
        // sums to 550 and raises low, the next of 375 sums to 675 and lowers high, and the search
        // closes in on 300.
        for (std::size_t i = 0; i < columns_.size(); ++i) sum += std::max(floor[i], std::min(columns_[i].need, cap));
        (sum > width ? high : low) = cap;
    }
    // low is the side whose sum was found to fit, so the columns do not run past the width.
    for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i].width = std::max(floor[i], std::min(columns_[i].need, low));
}

void TGridPrintDocument::Layout(QPaintDevice* device, const QRectF& pageRect)
{
    page_ = pageRect;
    const QFontMetricsF cell(cellFont_, device);
    const QFontMetricsF title(titleFont_, device);
    const QFontMetricsF footer(footerFont_, device);
    Measure(device);
    // The number of lines is the number of line breaks plus one, or 0 for an empty text so that no
    // space is set aside.
    const int beforeLines = beforeGridText_.isEmpty() ? 0 : static_cast<int>(beforeGridText_.count(QLatin1Char('\n'))) + 1;
    titleHeight_ = title_.isEmpty() ? 0 : std::ceil(title.height() * 2);
    pageFooterHeight_ = std::ceil(footer.height() * 2);

    // One device pixel short of the width, so that the right border line lies on the page.
    FitWidths(page_.width() - 1);
    double left = page_.left();
    rowLines_ = titleLines_ = 1;
    const auto linesFor = [&](double need, double width) {
        const double room = std::max(1.0, width - 2 * padding_);
        // Need and width both include the padding, so it is taken off each. A need of 210 in a
        // width of 110 with padding 5 is 200 / 100, or 2 lines; the small subtraction keeps a
        // rounding error from making that 3.
        return std::clamp(static_cast<int>(std::ceil((need - 2 * padding_) / room - 1e-6)), 1, kMostLines);
    };
    for (auto& c : columns_) {
        c.left = left;
        left += c.width;
        // The neediest column sets the line count for every row. Equal row heights are what allow
        // the page capacities below to be plain divisions.
        rowLines_ = std::max(rowLines_, linesFor(c.textNeed, c.width));
        titleLines_ = std::max(titleLines_, linesFor(c.titleNeed, c.width));
    }
    gridRight_ = left;
    rowHeight_ = std::ceil(cell.height() * (rowLines_ + 0.4));
    titleRowHeight_ = std::ceil(cell.height() * (titleLines_ + 0.6));
    beforeHeight_ = beforeLines * std::ceil(cell.height() * 1.4);
    titleBlock_ = titleHeight_ + beforeHeight_;

    // The title row and the page footer repeat on each page, while the title block takes space
    // from the first page alone.
    const double body = page_.height() - pageFooterHeight_ - titleRowHeight_;
    // At least one line per page is assumed, which also keeps the page count from dividing by
    // zero.
    firstCapacity_ = std::max(1, static_cast<int>((body - titleBlock_) / rowHeight_));
    otherCapacity_ = std::max(1, static_cast<int>(body / rowHeight_));
    const int lines = rows_ + (footer_ ? 1 : 0);   // the sum footer prints as one more row
    // This rounds up. With 99 rows and a sum line, 30 lines on the first page and 35 on the
    // others, 70 lines remain, and 1 + (70 + 34) / 35 gives 3 pages.
    pageCount_ = lines <= firstCapacity_ ? 1 : 1 + (lines - firstCapacity_ + otherCapacity_ - 1) / otherCapacity_;
}

// Gives the zero-based first line and the number of lines on a page, counting the sum footer as
// the line after the last row. With capacities of 30 and 35 and 100 lines, page 3 starts at 65 and
// holds 35. Past the last page the count is 0.
void TGridPrintDocument::PageRows(int page, int& first, int& count) const
{
    const int lines = rows_ + (footer_ ? 1 : 0);
    first = page <= 1 ? 0 : firstCapacity_ + (page - 2) * otherCapacity_;
    count = std::clamp(lines - first, 0, page <= 1 ? firstCapacity_ : otherCapacity_);
}

// Measure and paintRows both take their texts from here, so the width measured is that of the text
// printed. A tick column gives a mark or an empty text.
QString TGridPrintDocument::cellText(int row, const TPrintColumn& column) const
{
    const QModelIndex index = grid_->Model()->index(row, column.column);
    if (column.check) return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return index.data(Qt::DisplayRole).toString();
}

// The metrics must belong to the font already set on the painter, or the test for a single line
// would not agree with what is drawn.
void TGridPrintDocument::paintCell(QPainter& painter, const QFontMetricsF& metrics, const QRectF& cell, const QString& text,
                                   Qt::Alignment alignment) const
{
    if (text.isEmpty()) return;
    const QRectF inner = cell.adjusted(padding_, 0, -padding_, 0);
    if (metrics.horizontalAdvance(text) <= inner.width()) {
        painter.drawText(inner, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), text);
        return;
    }
    // Too long for one line: wrapped within the cell, on as many lines as the row has.
    painter.save();
    // Intersecting keeps a clip the painter may already have, and the save and restore around it
    // end this one with the cell.
    painter.setClipRect(cell, Qt::IntersectClip);
    // Breaking anywhere also wraps long numbers and texts that have no spaces.
    painter.drawText(inner, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextWrapAnywhere), text);
    painter.restore();
}

void TGridPrintDocument::paintTitles(QPainter& painter, double top) const
{
    const QRectF band(page_.left(), top, gridRight_ - page_.left(), titleRowHeight_);
    // The background goes first, as it would otherwise cover the texts and lines.
    painter.fillRect(band, kTitleBackground);
    painter.setFont(PointFont(cellFont_, kCellPoints, true));
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (const auto& c : columns_) paintCell(painter, metrics, QRectF(c.left, top, c.width, titleRowHeight_), c.title, Qt::AlignHCenter);
    painter.drawLine(QLineF(band.topLeft(), band.topRight()));
    painter.drawLine(QLineF(band.bottomLeft(), band.bottomRight()));
}

void TGridPrintDocument::paintRows(QPainter& painter, double top, int first, int count) const
{
    painter.setFont(cellFont_);
    const QFontMetricsF metrics(cellFont_, painter.device());
    for (int i = 0; i < count; ++i) {
        const int row = first + i;
        const double y = top + i * rowHeight_;
        for (const auto& c : columns_)
            paintCell(painter, metrics, QRectF(c.left, y, c.width, rowHeight_), cellText(row, c), c.check ? Qt::AlignHCenter : c.alignment);
        // Each row draws just its lower line; the upper line of the first row is the bottom line
        // of the titles.
        painter.drawLine(QLineF(page_.left(), y + rowHeight_, gridRight_, y + rowHeight_));
    }
}

void TGridPrintDocument::paintFooterRow(QPainter& painter, double top) const
{
    painter.fillRect(QRectF(page_.left(), top, gridRight_ - page_.left(), rowHeight_), kFooterBackground);
    painter.setFont(cellFont_);
    const QFontMetricsF metrics(cellFont_, painter.device());
    const TDataSetModel* model = grid_->Model();
    for (const auto& c : columns_)
        paintCell(painter, metrics, QRectF(c.left, top, c.width, rowHeight_), model->FooterText(c.column), c.alignment);
    painter.drawLine(QLineF(page_.left(), top + rowHeight_, gridRight_, top + rowHeight_));
}

// The lines end at the bottom passed in, so on a partly filled page they stop at its last row.
void TGridPrintDocument::paintColumnLines(QPainter& painter, double top, double bottom) const
{
    painter.drawLine(QLineF(page_.left(), top, page_.left(), bottom));
    for (const auto& c : columns_) painter.drawLine(QLineF(c.left + c.width, top, c.left + c.width, bottom));
}

void TGridPrintDocument::PaintPage(QPainter& painter, int page) const
{
    // Pages count from 1, and a number outside the laid-out range draws nothing.
    if (page < 1 || page > pageCount_) return;
    painter.save();
    // A pen of width 0 is cosmetic: it stays one device pixel wide at any resolution.
    painter.setPen(QPen(Qt::black, 0));
    double y = page_.top();
    // The block is drawn under the same condition that reduced the first page's capacity in
    // Layout, so the rows still fit.
    if (page == 1 && titleBlock_ > 0) {
        if (titleHeight_ > 0) {
            painter.setFont(titleFont_);
            painter.drawText(QRectF(page_.left(), y, page_.width(), titleHeight_), Qt::AlignCenter | Qt::TextSingleLine, title_);
        }
        if (beforeHeight_ > 0) {
            painter.setFont(cellFont_);
            painter.drawText(QRectF(page_.left(), y + titleHeight_, page_.width(), beforeHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                             beforeGridText_);
        }
        y += titleBlock_;
    }
    const double gridTop = y;
    paintTitles(painter, y);
    y += titleRowHeight_;

    int first = 0, count = 0;
    PageRows(page, first, count);
    // Separates data rows from the sum line. With 99 rows, a first line of 65 and a count of 35,
    // 34 rows are data, and 65 + 35 = 100 exceeds 99, so the footer row follows. If the sum line
    // falls alone on a page, this is 0.
    const int dataCount = std::clamp(rows_ - first, 0, count);
    paintRows(painter, y, first, dataCount);
    y += dataCount * rowHeight_;
    if (footer_ && first + count > rows_) {
        paintFooterRow(painter, y);
        y += rowHeight_;
    }
    paintColumnLines(painter, gridTop, y);

    painter.setFont(footerFont_);
    // The band hangs from the bottom of the page, wherever the rows end.
    const QRectF footerBand(page_.left(), page_.bottom() - pageFooterHeight_, page_.width(), pageFooterHeight_);
    painter.drawText(footerBand, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     PageFooterText(pageFooter_, page, pageCount_, printTime_));
    painter.restore();
}

void TGridPrintDocument::Print(QPrinter* printer)
{
    if (!printer) return;
    // Taken once per print run, so all pages carry the same time.
    printTime_ = GridPrintTimeNow();
    printer->setDocName(title_);
    QPainter painter;
    if (!painter.begin(printer)) return;
    // The painter's origin on a printer is the corner of the printable area, so the rectangle
    // starts at 0, 0 and takes just its size.
    const QRectF area(QPointF(0, 0), QSizeF(printer->pageLayout().paintRectPixels(printer->resolution()).size()));
    Layout(printer, area);
    int from = 1, to = pageCount_;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        // Pages 2 to 9 of a 3-page document print as 2 to 3. A range that starts past the last
        // page leaves the loop empty.
        to = std::min(pageCount_, std::max(from, printer->toPage()));
    }
    for (int page = from; page <= to; ++page) {
        // begin() has already opened the first page, so a new one is started just between pages.
        if (page > from) printer->newPage();
        PaintPage(painter, page);
    }
    painter.end();
}
