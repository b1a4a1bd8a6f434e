/*
 * Turns the visible labels of a grid layout into table cells measured for a print device, then
 * paints them page by page. LayoutPanelReport collects the labels, sizes the columns, then the
 * rows, then splits the rows over pages and emits the cells; each step needs the sizes from the
 * one before. PaintPanelReportPage draws from that layout and wraps with the same wrapPanelText
 * that measured the rows, so the text fits its cell. PrintPanelReport runs both on a printer.
 */
#include "common/print/panel_report.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <map>

namespace {

// A label of the panel's grid with its place in the grid.
struct TPanelItem {
    int row, column, rowSpan, columnSpan;
    QString text;
    Qt::Alignment alignment;
    double minimumWidth; // the label's own minimum, in device pixels
};

std::vector<TPanelItem> panelItems(const QGridLayout* grid, double deviceScale)
{
    std::vector<TPanelItem> items;
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem* item = grid->itemAt(i);
        const auto* label = qobject_cast<const QLabel*>(item->widget());
        // Spacers and nested layouts have no widget, so the cast gives null for them as it does
        // for buttons. isHidden() stays false for a label whose parent is merely not shown yet.
        if (!label || label->isHidden()) continue;
        TPanelItem p{};
        grid->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.text = label->text();
        // QTextLayout handles one paragraph and does not break at '\n'; the line separator forces
        // the break and is also what the width measurement splits on.
        p.text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        // An alignment set on the grid item wins only if it has a horizontal part; otherwise the
        // label's own alignment counts.
        p.alignment = (item->alignment() & Qt::AlignHorizontal_Mask) ? item->alignment() : label->alignment();
        p.minimumWidth = label->minimumWidth() * deviceScale;
        items.push_back(p);
    }
    return items;
}

// Lays the text out in lines of `width` and answers its height.
double wrapPanelText(QTextLayout& layout, double width, Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    QTextOption option(horizontal ? horizontal : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A cell narrower than its padding would give a width of zero or less; the line still gets
        // 1 pixel, so layout goes on.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

TPanelReportLayout LayoutPanelReport(const QWidget* panel, const QString& title, QPaintDevice* device, const QSizeF& pageSize)
{
    TPanelReportLayout out;
    out.title = title;
    out.font = panel->font();
    out.titleFont = out.font;
    out.titleFont.setBold(true);
    out.titleFont.setPointSizeF(out.font.pointSizeF() * 1.4);
    const double dpi = device->logicalDpiX();
    out.gridLineWidth = std::max(1.0, dpi / 96.0);
    // 0.8 mm in device pixels: at 300 dpi, 300 * 0.8 / 25.4 is about 9.4.
    out.padding = dpi * 0.8 / 25.4;
    const auto* grid = qobject_cast<const QGridLayout*>(panel->layout());
    // Without a grid layout the result has no pages, and PrintPanelReport's page loop paints
    // nothing.
    if (!grid) return out;
    const std::vector<TPanelItem> items = panelItems(grid, dpi / std::max(1, panel->logicalDpiX()));

    // The rows that print anything, in order; every column of the grid.
    std::map<int, int> rowOf; // grid row -> printed row
    // The map sorts the grid rows, so numbering needs a second pass: labels in grid rows 5, 0 and
    // 2 become printed rows 2, 0 and 1.
    for (const TPanelItem& item : items) rowOf.emplace(item.row, 0);
    int printedRows = 0;
    for (auto& [gridRow, printed] : rowOf) printed = printedRows++;
    const int columns = std::max(1, grid->columnCount());

    // Columns keep the proportions of their widest single cell and stretch to the page width.
    const QFontMetricsF metrics(out.font, device);
    // Each column starts at the width of four digits plus padding, so a column without labels of
    // its own keeps a visible place.
    std::vector<double> widths(static_cast<std::size_t>(columns), metrics.horizontalAdvance(QStringLiteral("0000")) + 2 * out.padding);
    for (const TPanelItem& item : items) {
        // A label over several columns does not widen them; its text wraps in whatever width they
        // end up with.
        if (item.columnSpan != 1) continue;
        double natural = 0;
        for (const QString& line : item.text.split(QChar::LineSeparator)) natural = std::max(natural, metrics.horizontalAdvance(line));
        double& width = widths[static_cast<std::size_t>(item.column)];
        width = std::max({width, natural + 2 * out.padding, item.minimumWidth});
    }
    double total = 0;
    for (double w : widths) total += w;
    std::vector<double> left(static_cast<std::size_t>(columns) + 1, 0.0);
    // Scales the natural widths to fill the page: widths 100 and 300 on a page 800 wide give left
    // edges 0, 200 and 800. The extra last entry is the right edge of the table.
    for (int c = 0; c < columns; ++c) left[c + 1] = left[c] + widths[c] * pageSize.width() / total;

    // Each row as high as its most wrapped text.
    const double lineHeight = metrics.lineSpacing() + 2 * out.padding;
    std::vector<double> heights(static_cast<std::size_t>(printedRows), lineHeight);
    std::vector<int> lines(items.size(), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TPanelItem& item = items[i];
        if (item.text.isEmpty()) continue;
        const int last = std::min(columns, item.column + std::max(1, item.columnSpan));
        QTextLayout text(item.text, out.font, device);
        // The full height of a label spanning several rows is charged to its first row, so the
        // text fits even if a page break cuts the span.
        const double needed = wrapPanelText(text, left[last] - left[item.column] - 2 * out.padding, item.alignment) + 2 * out.padding;
        lines[i] = text.lineCount();
        double& height = heights[static_cast<std::size_t>(rowOf[item.row])];
        height = std::max(height, needed);
    }

    // Rows down the pages; a row that does not fit starts the next page.
    const QFontMetricsF titleMetrics(out.titleFont, device);
    out.pages.emplace_back();
    out.pages[0].titleRect = QRectF(0, 0, pageSize.width(), titleMetrics.lineSpacing() + 2 * out.padding);
    std::vector<double> top(static_cast<std::size_t>(printedRows), 0.0);
    std::vector<int> pageOf(static_cast<std::size_t>(printedRows), 0);
    double y = out.pages[0].titleRect.bottom() + out.padding;
    bool pageEmpty = true;
    for (int r = 0; r < printedRows; ++r) {
        // pageEmpty is true only before the first row, which stays under the title however high it
        // is. A later row is placed at the top of its new page without a second test, so a row
        // taller than a page cannot keep adding pages.
        if (!pageEmpty && y + heights[r] > pageSize.height()) {
            out.pages.emplace_back();
            y = 0;
        }
        top[r] = y;
        pageOf[r] = static_cast<int>(out.pages.size()) - 1;
        y += heights[r];
        pageEmpty = false;
    }

    // The cells: each label over its span, and an empty cell wherever no label is, so that the grid
    // lines are whole.
    std::vector<std::vector<bool>> taken(static_cast<std::size_t>(printedRows), std::vector<bool>(static_cast<std::size_t>(columns), false));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TPanelItem& item = items[i];
        const int r = rowOf[item.row];
        const int last = std::min(columns, item.column + std::max(1, item.columnSpan));
        // A label over several rows covers the printed rows of its span on its page.
        double height = 0;
        // Walks only printed rows: a label at grid row 2 with span 3 covers those of rows 2 to 4
        // that exist. At a page change the span stops, and its remaining rows are filled with
        // empty cells below.
        for (auto at = rowOf.find(item.row); at != rowOf.end() && at->first < item.row + std::max(1, item.rowSpan); ++at) {
            if (pageOf[at->second] != pageOf[r]) break;
            height += heights[at->second];
            for (int c = item.column; c < last; ++c) taken[at->second][c] = true;
        }
        out.pages[pageOf[r]].cells.push_back(
            {QRectF(left[item.column], top[r], left[last] - left[item.column], height), item.text, item.alignment, lines[i]});
    }
    for (int r = 0; r < printedRows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!taken[r][c]) out.pages[pageOf[r]].cells.push_back({QRectF(left[c], top[r], left[c + 1] - left[c], heights[r]), QString(), Qt::AlignLeft, 0});
    return out;
}

void PaintPanelReportPage(QPainter& painter, const TPanelReportLayout& layout, int page)
{
    if (page < 0 || page >= static_cast<int>(layout.pages.size())) return;
    const TPanelReportPage& p = layout.pages[static_cast<std::size_t>(page)];
    painter.save();
    if (!p.titleRect.isEmpty()) {
        painter.setFont(layout.titleFont);
        painter.setPen(Qt::black);
        painter.drawText(p.titleRect, Qt::AlignCenter, layout.title);
    }
    QPen pen(Qt::black);
    pen.setWidthF(layout.gridLineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const TPanelReportCell& cell : p.cells) {
        painter.drawRect(cell.rect);
        if (cell.text.isEmpty()) continue;
        QTextLayout text(cell.text, layout.font, painter.device());
        const QRectF inner = cell.rect.adjusted(layout.padding, layout.padding, -layout.padding, -layout.padding);
        const double height = wrapPanelText(text, inner.width(), cell.alignment);
        // Text is centred vertically unless its alignment has the top flag; a text higher than the
        // cell starts at the top rather than above it.
        const double offset = (cell.alignment & Qt::AlignTop) ? 0 : std::max(0.0, (inner.height() - height) / 2);
        text.draw(&painter, QPointF(inner.left(), inner.top() + offset));
    }
    painter.restore();
}

void PrintPanelReport(QPrinter* printer, const QWidget* panel, const QString& title)
{
    QPainter painter(printer);
    // Measured with the printer itself as the device, so fonts and lines use its resolution rather
    // than the screen's.
    const TPanelReportLayout layout = LayoutPanelReport(panel, title, printer, printer->pageRect(QPrinter::DevicePixel).size());
    for (int page = 0; page < static_cast<int>(layout.pages.size()); ++page) {
        if (page > 0) printer->newPage();
        PaintPanelReportPage(painter, layout, page);
    }
}
