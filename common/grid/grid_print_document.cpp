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

void SetGridPrintTimeForTests(std::function<QDateTime()> now) { PrintClock() = std::move(now); }

QString TGridPrintDocument::PageFooterText(const QString& pattern, int page, int pages, const QDateTime& time)
{
    QString text = pattern;
    text.replace(QLatin1String("&[Pages]"), QString::number(pages));
    text.replace(QLatin1String("&[Page]"), QString::number(page));
    text.replace(QLatin1String("&[Date]"), DateToStr(time.date()));
    text.replace(QLatin1String("&[Time]"), TimeToStr(time.time()));
    return text;
}

TGridPrintDocument::TGridPrintDocument(TDBGridEh* grid, const QString& title)
    : grid_(grid), title_(title), printTime_(GridPrintTimeNow())
{
    const TDataSetModel* model = grid->Model();
    for (int column : grid->ColumnsInGridOrder(true)) {
        TPrintColumn c;
        c.column = column;
        c.title = grid->ColumnTitle(column);
        c.gridWidth = std::max(1, grid->ColumnWidth(column));
        c.alignment = model->ColumnAlignment(column) & Qt::AlignHorizontal_Mask;
        const int field = model->FieldIndexOfColumn(column);
        c.check = field >= 0 && grid->DataSet() &&
                  grid->DataSet()->Fields()[static_cast<std::size_t>(field)].type == engine::FieldType::Boolean;
        columns_.push_back(c);
    }
    rows_ = model->rowCount();
    footer_ = grid->FooterShown();
    cellFont_ = PointFont(grid->font(), kCellPoints, false);
    titleFont_ = PointFont(grid->font(), kTitlePoints, true);
    footerFont_ = PointFont(grid->font(), kFooterPoints, false);
}

void TGridPrintDocument::Layout(QPaintDevice* device, const QRectF& pageRect)
{
    page_ = pageRect;
    const QFontMetricsF cell(cellFont_, device);
    const QFontMetricsF title(titleFont_, device);
    const QFontMetricsF footer(footerFont_, device);
    padding_ = std::ceil(cell.averageCharWidth() * 0.5);
    rowHeight_ = std::ceil(cell.height() * 1.4);
    titleRowHeight_ = std::ceil(cell.height() * 1.6);
    const int beforeLines = beforeGridText_.isEmpty() ? 0 : static_cast<int>(beforeGridText_.count(QLatin1Char('\n'))) + 1;
    titleHeight_ = title_.isEmpty() ? 0 : std::ceil(title.height() * 2);
    beforeHeight_ = beforeLines * rowHeight_;
    titleBlock_ = titleHeight_ + beforeHeight_;
    pageFooterHeight_ = std::ceil(footer.height() * 2);

    // Fitted to the page width: every column scaled by the same factor.
    double total = 0;
    for (const auto& c : columns_) total += c.gridWidth;
    // One device pixel short of the width, so that the right border line lies on the page.
    const double scale = total > 0 ? (page_.width() - 1) / total : 1;
    double left = page_.left();
    for (auto& c : columns_) {
        c.left = left;
        c.width = c.gridWidth * scale;
        left += c.width;
    }
    gridRight_ = left;

    const double body = page_.height() - pageFooterHeight_ - titleRowHeight_;
    firstCapacity_ = std::max(1, static_cast<int>((body - titleBlock_) / rowHeight_));
    otherCapacity_ = std::max(1, static_cast<int>(body / rowHeight_));
    const int lines = rows_ + (footer_ ? 1 : 0);   // the sum footer prints as one more row
    pageCount_ = lines <= firstCapacity_ ? 1 : 1 + (lines - firstCapacity_ + otherCapacity_ - 1) / otherCapacity_;
}

void TGridPrintDocument::PageRows(int page, int& first, int& count) const
{
    const int lines = rows_ + (footer_ ? 1 : 0);
    first = page <= 1 ? 0 : firstCapacity_ + (page - 2) * otherCapacity_;
    count = std::clamp(lines - first, 0, page <= 1 ? firstCapacity_ : otherCapacity_);
}

QString TGridPrintDocument::cellText(int row, const TPrintColumn& column) const
{
    const QModelIndex index = grid_->Model()->index(row, column.column);
    if (column.check) return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return index.data(Qt::DisplayRole).toString();
}

void TGridPrintDocument::paintCell(QPainter& painter, const QFontMetricsF& metrics, const QRectF& cell, const QString& text,
                                   Qt::Alignment alignment) const
{
    if (text.isEmpty()) return;
    const QRectF inner = cell.adjusted(padding_, 0, -padding_, 0);
    const QString shown = metrics.horizontalAdvance(text) <= inner.width() ? text : metrics.elidedText(text, Qt::ElideRight, inner.width());
    painter.drawText(inner, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), shown);
}

void TGridPrintDocument::paintTitles(QPainter& painter, double top) const
{
    const QRectF band(page_.left(), top, gridRight_ - page_.left(), titleRowHeight_);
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

void TGridPrintDocument::paintColumnLines(QPainter& painter, double top, double bottom) const
{
    painter.drawLine(QLineF(page_.left(), top, page_.left(), bottom));
    for (const auto& c : columns_) painter.drawLine(QLineF(c.left + c.width, top, c.left + c.width, bottom));
}

void TGridPrintDocument::PaintPage(QPainter& painter, int page) const
{
    if (page < 1 || page > pageCount_) return;
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    double y = page_.top();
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
    const int dataCount = std::clamp(rows_ - first, 0, count);
    paintRows(painter, y, first, dataCount);
    y += dataCount * rowHeight_;
    if (footer_ && first + count > rows_) {
        paintFooterRow(painter, y);
        y += rowHeight_;
    }
    paintColumnLines(painter, gridTop, y);

    painter.setFont(footerFont_);
    const QRectF footerBand(page_.left(), page_.bottom() - pageFooterHeight_, page_.width(), pageFooterHeight_);
    painter.drawText(footerBand, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     PageFooterText(pageFooter_, page, pageCount_, printTime_));
    painter.restore();
}

void TGridPrintDocument::Print(QPrinter* printer)
{
    if (!printer) return;
    printTime_ = GridPrintTimeNow();
    printer->setDocName(title_);
    QPainter painter;
    if (!painter.begin(printer)) return;
    const QRectF area(QPointF(0, 0), QSizeF(printer->pageLayout().paintRectPixels(printer->resolution()).size()));
    Layout(printer, area);
    int from = 1, to = pageCount_;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(pageCount_, std::max(from, printer->toPage()));
    }
    for (int page = from; page <= to; ++page) {
        if (page > from) printer->newPage();
        PaintPage(painter, page);
    }
    painter.end();
}
