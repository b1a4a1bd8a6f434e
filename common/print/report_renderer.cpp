/*
 * Lays a report template out over pages, then paints it or reads it as a table. The constructor
 * runs layout(), which turns bands and data rows into a list of placed bands per page, in
 * millimetres; the later steps walk that list, so the page count is known before the first page is
 * drawn. PaintPage scales positions to the device's dpi and paints objects by kind, with FillText
 * and Evaluate filling in the placeholders. Print and ExportPdf share PaintPage, while TableRows
 * collects the texts without painting. Evaluate moves the current row of the bound data sets, and
 * painting adds to a count of content that did not fit or could not be encoded.
 */
#include "common/print/report_renderer.h"

#include "common/data/client_data_set.h"
#include "common/lists/upper_money.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <zint.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTextPadding = 0.6; // mm inside a text object
constexpr double kSmallestFont = 5;  // points: a text shrinks no further

// At 300 dpi, 25.4 mm gives 300 pixels.
double Px(double mm, double dpi) { return mm * dpi / kMmPerInch; }

const QRegularExpression& PlaceholderPattern()
{
    // Brackets cannot nest and must hold at least one character, so "[]" stays as literal text.
    // The capture is the expression without its brackets.
    static const QRegularExpression pattern(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    return pattern;
}

bool IsNumberFormat(const QString& format)
{
    // Accepts forms such as 0, 0.00 and 0.0##. Other formats fall through to the unformatted text.
    static const QRegularExpression pattern(QStringLiteral("^[0#]+(\\.[0#]+)?$"));
    return pattern.match(format).hasMatch();
}

QString FieldText(const TField& field, const QString& format)
{
    if (format.isEmpty()) return field.AsString();
    if (format == QLatin1String("upper")) return UpperMoney(field.AsFloat());
    // Keeps the first ten characters, which drops the time from a value that starts with a
    // ten-character date.
    if (format == QLatin1String("date")) return field.AsString().left(10);
    // A null field prints as blank here, not as a formatted zero.
    if (IsNumberFormat(format)) return field.IsNull() ? QString() : FormatNumber(field.AsFloat(), format);
    return field.AsString();
}

QString ValueText(const QString& text, const QString& format)
{
    if (format.isEmpty()) return text;
    if (format == QLatin1String("date")) return text.left(10);
    bool number = false;
    const double value = text.toDouble(&number);
    // Text that is no number is shown unchanged, so the money and number formats below do no harm
    // to words.
    if (!number) return text;
    if (format == QLatin1String("upper")) return UpperMoney(value);
    if (IsNumberFormat(format)) return FormatNumber(value, format);
    return text;
}

Qt::Alignment Alignment(const TReportObject& o)
{
    Qt::Alignment a = o.align == THAlign::Center ? Qt::AlignHCenter : o.align == THAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    return a | (o.vcenter ? Qt::AlignVCenter : Qt::AlignTop);
}

int Symbology(const QString& name)
{
    if (name.compare(QLatin1String("ean13"), Qt::CaseInsensitive) == 0) return BARCODE_EANX;
    if (name.compare(QLatin1String("qrcode"), Qt::CaseInsensitive) == 0) return BARCODE_QRCODE;
    if (name.compare(QLatin1String("code39"), Qt::CaseInsensitive) == 0) return BARCODE_CODE39;
    // Also the fallback for an empty or unknown name.
    return BARCODE_CODE128;
}

} // namespace

QString AmountText(engine::Money amount)
{
    QString text = QString::fromStdString(amount.toString(4));
    // Zeros are stripped only behind a decimal point, otherwise 100 would shrink to 1. With four
    // decimals, 12.5000 becomes 12.5, 3.0000 becomes 3, and a negative zero ends as "-0", which is
    // turned into "0".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Only the part of the format behind the point matters; the number of digits before it adds no
// leading zeros. With "0.0##", decimals is "0##" and one place is fixed, so 1.5 goes from "1.500"
// to "1.5" by dropping two zeros. With "0" nothing is dropped, so 100 stays 100. No more than four
// decimals are asked of the money type.
QString FormatNumber(double value, const QString& format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const QString decimals = dot < 0 ? QString() : format.mid(dot + 1);
    const qsizetype hash = decimals.indexOf(QLatin1Char('#'));
    const qsizetype fixed = hash < 0 ? decimals.size() : hash;
    // Through money: rounded half away from zero at the decimals shown (2.675 gives 2.68).
    QString text = QString::fromStdString(engine::Money::fromDouble(value).toString(int(std::min<qsizetype>(decimals.size(), 4))));
    // Optional decimals ('#') are dropped while they are zeros.
    for (qsizetype drop = decimals.size() - fixed; drop > 0 && text.endsWith(QLatin1Char('0')); --drop) text.chop(1);
    // Left behind when all decimals were optional and zero: "0.##" turns 3 into "3.00", then "3.",
    // then "3".
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // The sign goes when all other characters are zeros or the point: "-0.00" has three zeros and
    // one point, which equals its length less one.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);   // no "-0.00"
    return text;
}

// --- data ------------------------------------------------------------------------------------------

void TReportData::Bind(const QString& name, const TClientDataSet& lines)
{
    // The report works on its own copy, so moving through the rows while printing leaves the
    // caller's data set alone. An inactive source is bound as a new, unfilled set. Copies of
    // TReportData share these sets through the shared pointer.
    auto copy = std::make_shared<TClientDataSet>();
    if (lines.Active()) copy->CopyFrom(lines);
    sources[name] = std::move(copy);
}

TClientDataSet* TReportData::Source(const QString& name) const
{
    // The pointer stays owned by the map; null means no source of that name is bound.
    for (const auto& [key, set] : sources)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return set.get();
    return nullptr;
}

// --- renderer ---------------------------------------------------------------------------------------

TReportRenderer::TReportRenderer(TReportTemplate report, TReportData data, QString folder)
    : template_(std::move(report)), data_(std::move(data)), folder_(std::move(folder))
{
    // Has to run after the members are filled, since it reads the template and the row counts.
    // Rows or bands are not looked at again for page breaks after this.
    layout();
}

TReportRenderer::~TReportRenderer() = default;

void TReportRenderer::layout()
{
    const TReportPage& page = template_.page;
    const double top = page.marginTop;
    const double bottom = page.size().height() - page.marginBottom;
    const auto& bands = template_.bands;
    auto bandIndex = [&](TBandKind kind) {
        for (std::size_t i = 0; i < bands.size(); ++i)
            if (bands[i].kind == kind) return int(i);
        return -1;
    };
    const int pageHeader = bandIndex(TBandKind::PageHeader);
    const int pageFooter = bandIndex(TBandKind::PageFooter);
    const double footerHeight = pageFooter >= 0 ? bands[std::size_t(pageFooter)].height : 0;
    // The footer's height is held back on all pages, so body bands cannot run into it.
    const double bodyBottom = bottom - footerHeight;

    pages_.clear();
    double y = top;
    // Puts a band at the current y without moving y; callers advance it, because bands side by
    // side share one y. Row -1 marks a band without a data row, and a negative x stands for the
    // left margin.
    auto place = [&](int band, int row, double x = -1) {
        pages_.back().bands.push_back({band, row, x < 0 ? page.marginLeft : x, y});
    };
    auto newPage = [&] {
        // Closes the page being left with its footer before the next one opens. The last page has
        // no successor and gets its footer at the end of layout().
        if (!pages_.empty() && pageFooter >= 0)
            pages_.back().bands.push_back({pageFooter, -1, page.marginLeft, bodyBottom});
        pages_.emplace_back();
        y = top;
        // On the first page of a report with a title, the page header is held back so that the
        // Title case can place it below the title.
        if (pageHeader >= 0 && !(pages_.size() == 1 && bandIndex(TBandKind::Title) >= 0)) {
            place(pageHeader, -1);
            y += bands[std::size_t(pageHeader)].height;
        }
    };
    // The small allowance keeps rounding in the summed heights from pushing out a band that fits
    // exactly.
    auto fits = [&](double height) { return y + height <= bodyBottom + 1e-6; };
    newPage();

    int columnHeader = -1;   // the header of the detail band that follows
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const TReportBand& band = bands[i];
        const int index = int(i);
        switch (band.kind) {
        case TBandKind::PageHeader:
        case TBandKind::PageFooter:
            break;
        case TBandKind::Title:
            // A title is placed only while the first page is still empty.
            if (pages_.size() == 1 && pages_.back().bands.empty()) {
                place(index, -1);
                y += band.height;
                if (pageHeader >= 0) {
                    place(pageHeader, -1);
                    y += bands[std::size_t(pageHeader)].height;
                }
            }
            break;
        case TBandKind::ColumnHeader:
            // Only remembered here. The Detail case places it, so that it can be repeated at the
            // top of each page the rows run on to.
            columnHeader = index;
            break;
        case TBandKind::Detail: {
            const TClientDataSet* source = data_.Source(band.source);
            // An unbound source counts as zero rows; the column header is still printed then.
            const int rows = source ? source->RecordCount() : 0;
            const double headerHeight = columnHeader >= 0 ? bands[std::size_t(columnHeader)].height : 0;
            auto placeHeader = [&] {
                if (columnHeader < 0) return;
                place(columnHeader, -1);
                y += headerHeight;
            };
            // The header goes with at least one row on its page.
            if (!fits(headerHeight + (rows > 0 ? band.height : 0))) newPage();
            placeHeader();
            const int columns = std::max(1, band.columns);
            // The added gap makes up for the last column having none behind it. With 190 mm
            // printable, a gap of 5 and 3 columns, the pitch is 65, so columns start at 0, 65 and
            // 130 and are 60 wide.
            const double pitch = (page.printableWidth() + band.columnGap) / columns;
            // One pass places one strip across the page, filled left to right: 7 rows in 3 columns
            // make strips of 3, 3 and 1.
            for (int row = 0; row < rows; row += columns) {
                // Tested once per strip, so a band taller than the page body is still placed on
                // the new page and the loop goes on.
                if (!fits(band.height)) {
                    newPage();
                    placeHeader();
                }
                for (int c = 0; c < columns && row + c < rows; ++c)
                    place(index, row + c, page.marginLeft + c * pitch);
                y += band.height;
            }
            // Forgotten so that a later detail band without its own header does not inherit this
            // one.
            columnHeader = -1;
            break;
        }
        case TBandKind::DetailFooter:
        case TBandKind::Summary:
            if (!fits(band.height)) newPage();
            place(index, -1);
            y += band.height;
            break;
        }
    }
    if (pageFooter >= 0) pages_.back().bands.push_back({pageFooter, -1, page.marginLeft, bodyBottom});
}

// Resolves one placeholder, tried in a fixed order: page and line counters, sum(), variables, then
// source.field. An earlier kind hides a later one, so a variable called Page is not reachable.
// What follows the first bar is the format, as in "items.qty|0.00". Unknown names give an empty
// string. The page counts from zero, and so does the row, with -1 outside detail rows.
QString TReportRenderer::Evaluate(const QString& expression, const QString& source, int row, int page) const
{
    const int bar = expression.indexOf(QLatin1Char('|'));
    const QString expr = (bar < 0 ? expression : expression.left(bar)).trimmed();
    const QString format = bar < 0 ? QString() : expression.mid(bar + 1).trimmed();

    if (expr == QLatin1String("Page")) return QString::number(page + 1);
    if (expr == QLatin1String("Pages")) return QString::number(PageCount());
    if (expr == QLatin1String("Line")) return row >= 0 ? QString::number(row + 1) : QString();
    if (expr.startsWith(QLatin1String("sum("), Qt::CaseInsensitive) && expr.endsWith(QLatin1Char(')'))) {
        // Cuts off "sum(" and the closing bracket, five characters in all: "sum(items.qty)" has
        // 14, leaving the 9 of "items.qty".
        const QString inner = expr.mid(4, expr.size() - 5).trimmed();
        const int dot = inner.indexOf(QLatin1Char('.'));
        const TClientDataSet* set = dot > 0 ? data_.Source(inner.left(dot)) : nullptr;
        const QString field = inner.mid(dot + 1);
        if (!set || !set->HasField(field)) return QString();
        const int f = set->FieldIndex(field);
        // Money fields are added up as money and others as double. Both end as text with at most
        // four decimals, to which the format is then applied.
        const bool money = set->Fields()[std::size_t(f)].type == engine::FieldType::Money;
        const QString total = money ? AmountText(set->SumMoney(f)) : AmountText(engine::Money::fromDouble(set->Sum(f)));
        return ValueText(total, format);
    }
    if (auto it = data_.variables.constFind(expr); it != data_.variables.constEnd()) return ValueText(*it, format);
    // Variable names compare without regard to case ([RQ1] shows the variable "rq1").
    for (auto it = data_.variables.constBegin(); it != data_.variables.constEnd(); ++it)
        if (it.key().compare(expr, Qt::CaseInsensitive) == 0) return ValueText(*it, format);
    const int dot = expr.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        TClientDataSet* set = data_.Source(expr.left(dot));
        const QString field = expr.mid(dot + 1);
        if (!set || !set->HasField(field)) return QString();
        // Outside a detail band of that source, a field shows its first row (as the engines do).
        const int r = expr.left(dot).compare(source, Qt::CaseInsensitive) == 0 && row >= 0 ? row : 0;
        // An empty source prints as blank.
        if (r >= set->RecordCount()) return QString();
        // Moves the current row of the shared bound set, even though this method is const; code
        // that relies on the set's position has to move to its row again.
        set->MoveTo(r);
        return FieldText(set->FieldByName(field), format);
    }
    return QString();
}

// Copies the literal text between matches and puts each value in place of its brackets. Inserted
// values are not scanned again, so data that contains brackets prints as it is. An opening bracket
// without a partner also stays as text.
QString TReportRenderer::FillText(const QString& text, const QString& source, int row, int page) const
{
    if (!text.contains(QLatin1Char('['))) return text;
    QString out;
    qsizetype last = 0;
    auto matches = PlaceholderPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto m = matches.next();
        out += text.mid(last, m.capturedStart() - last);
        out += Evaluate(m.captured(1), source, row, page);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

void TReportRenderer::PaintPage(QPainter& painter, int page, double dpi) const
{
    // Pages count from zero; a page outside the report paints nothing.
    if (page < 0 || page >= PageCount()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TPlaced& placed : pages_[std::size_t(page)].bands) {
        const TReportBand& band = template_.bands[std::size_t(placed.band)];
        for (const TReportObject& object : band.objects) {
            // Object positions are relative to their band, so the band's place on the page is
            // added before scaling.
            const QRectF rect(Px(placed.x + object.x, dpi), Px(placed.y + object.y, dpi), Px(object.w, dpi), Px(object.h, dpi));
            paintObject(painter, object, rect, dpi, band.source, placed.row, page);
        }
    }
    painter.restore();
}

void TReportRenderer::paintObject(QPainter& painter, const TReportObject& object, const QRectF& rect, double dpi,
                                  const QString& source, int row, int page) const
{
    QPen pen(Qt::black);
    // At least one device pixel, so thin lines stay visible at low resolution: 0.1 mm at 96 dpi is
    // about 0.38 pixels and is raised to 1.
    pen.setWidthF(std::max(1.0, Px(object.lineWidth, dpi)));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (object.kind) {
    case TObjectKind::Text:
        paintText(painter, object, rect, dpi, FillText(object.text, source, row, page));
        break;
    case TObjectKind::Line:
        // A line runs along the longer side of its box.
        if (rect.width() >= rect.height())
            painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
        else
            painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.left(), rect.bottom()));
        break;
    case TObjectKind::Rect:
        painter.drawRect(rect);
        break;
    case TObjectKind::Picture: {
        QImage image;
        // Embedded bytes win over a file name. If they cannot be decoded, the file is not tried
        // and no picture is drawn.
        if (!object.pictureData.isEmpty()) image.loadFromData(object.pictureData);
        else if (!object.picture.isEmpty()) image.load(QDir(folder_).filePath(object.picture));
        if (!image.isNull()) {
            // Scaled to fit and centred: a 200 x 100 image in a 50 x 50 box becomes 50 x 25 with
            // 12.5 free above and below.
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(rect.topLeft() + QPointF((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2), size), image);
        }
        break;
    }
    case TObjectKind::Barcode:
        paintBarcode(painter, object, rect, dpi, FillText(object.text, source, row, page));
        break;
    }
    // Drawn last so that the frame lies over the content. Rectangles and lines are left out
    // because they are outlines themselves.
    if (object.frame && object.kind != TObjectKind::Rect && object.kind != TObjectKind::Line) {
        painter.setPen(pen);
        painter.drawRect(rect);
    }
}

void TReportRenderer::paintText(QPainter& painter, const TReportObject& object, const QRectF& rect, double dpi,
                                const QString& text) const
{
    if (text.isEmpty()) return;
    const double pad = Px(kTextPadding, dpi);
    const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
    QFont font(object.fontFamily.isEmpty() ? template_.fontFamily : object.fontFamily);
    font.setBold(object.bold);
    const int wrapFlag = object.wordWrap ? Qt::TextWordWrap : 0;
    double points = object.fontSize;
    // Shrinks the font until the text fits the object.
    for (;;) {
        // A pixel size worked out from the given dpi keeps text in proportion to the millimetre
        // boxes on screen, printer and PDF. At 300 dpi, 9 points are 37.5 pixels, rounded to 38.
        font.setPixelSize(std::max(1, int(std::lround(points * dpi / 72.0))));
        const QFontMetricsF metrics(font);
        const QRectF needed = metrics.boundingRect(inner, int(Alignment(object)) | wrapFlag, text);
        if ((needed.width() <= inner.width() + 0.5 && needed.height() <= rect.height() + 0.5) || points <= kSmallestFont)
            break;
        // Shrinks by a tenth each time, 10, 9, 8.1 and so on, and lands exactly on the smallest
        // size, which ends the loop. A font that starts at or below that size is used as it is.
        points = std::max(kSmallestFont, points * 0.9);
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    QString shown = text;
    const QRectF needed = metrics.boundingRect(inner, int(Alignment(object)) | wrapFlag, text);
    if (needed.width() > inner.width() + 0.5 || needed.height() > rect.height() + 0.5) {
        // Counts text that is too big even after shrinking, once per painting, so repainting a
        // page counts it again. Text without wrapping is cut with an ellipsis; wrapped text is cut
        // by the clip rectangle below.
        ++overflows_;
        if (!object.wordWrap) shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
    }
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(inner, int(Alignment(object)) | wrapFlag, shown);
    painter.restore();
}

void TReportRenderer::paintBarcode(QPainter& painter, const TReportObject& object, const QRectF& rect, double dpi,
                                   const QString& text) const
{
    if (text.isEmpty()) return;
    // Has to be released with ZBarcode_Delete on each way out, which also frees the vector and its
    // rectangles.
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = Symbology(object.symbology);
    // The library's own caption is off; it is drawn further down with paintText in the object's
    // font.
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = text.toUtf8();
    // Codes below ZINT_ERROR are warnings and the symbol is still drawn. Data the symbology
    // rejects, such as letters in an EAN-13, leaves the box without bars and is counted with the
    // overflows.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0) >= ZINT_ERROR
        || !symbol->vector) {
        ZBarcode_Delete(symbol);
        ++overflows_;
        return;
    }
    const bool square = symbol->symbology == BARCODE_QRCODE;
    // The caption takes 30 percent of the height but no more than 3.5 mm: a 20 mm box leaves 16.5
    // mm for the bars, an 8 mm box gives the caption 2.4 mm. QR codes have none.
    const double textHeight = object.showText && !square ? std::min(rect.height() * 0.3, Px(3.5, dpi)) : 0;
    QRectF bars(rect.left(), rect.top(), rect.width(), rect.height() - textHeight);
    const double sx = bars.width() / symbol->vector->width;
    const double sy = square ? sx : bars.height() / symbol->vector->height;
    // A QR code needs one scale for both directions to keep its modules square, so the tighter
    // side decides, and the code is centred across the box. Linear codes are stretched to fill
    // width and height separately.
    const double scale = square ? std::min(sx, bars.height() / symbol->vector->height) : 0;
    const double ox = square ? bars.left() + (bars.width() - symbol->vector->width * scale) / 2 : bars.left();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (square)
            painter.drawRect(QRectF(ox + r->x * scale, bars.top() + r->y * scale, r->width * scale, r->height * scale));
        else
            painter.drawRect(QRectF(bars.left() + r->x * sx, bars.top() + r->y * sy, r->width * sx, r->height * sy));
    }
    painter.restore();
    ZBarcode_Delete(symbol);
    if (textHeight > 0) {
        TReportObject caption = object;
        caption.align = THAlign::Center;
        // Turns 80 percent of the caption's pixel height back into points, which paintText
        // expects: 3.5 mm comes to about 7.9 points at any resolution.
        caption.fontSize = textHeight * 0.8 * 72.0 / dpi;
        caption.wordWrap = false;
        paintText(painter, caption, QRectF(rect.left(), bars.bottom(), rect.width(), textHeight), dpi, text);
    }
}

void TReportRenderer::Print(QPrinter* printer) const
{
    // Full page mode puts the origin at the paper's corner, which the band positions assume. Paper
    // and orientation are set before the painter starts, since the first page begins with it.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(template_.page.width, template_.page.height), QPageSize::Millimeter),
                                       template_.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    int first = 1, last = PageCount();
    // The printer's range counts from one and is cut to the pages there are: 3 to 9 of a 5-page
    // report prints 3 to 5.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(1, printer->fromPage());
        last = std::min(last, printer->toPage());
    }
    QPainter painter(printer);
    // The printer could not be started; the caller learns of it from the printer's state.
    if (!painter.isActive()) return;
    const double dpi = printer->resolution();
    for (int page = first; page <= last; ++page) {
        // The painter already starts on a fresh page, so a break before the first one would add a
        // blank sheet.
        if (page > first) printer->newPage();
        PaintPage(painter, page - 1, dpi);
    }
}

bool TReportRenderer::ExportPdf(const QString& fileName, QString* error) const
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setTitle(template_.title);
    writer.setCreator(QStringLiteral("Drovik_Wenb_Client"));
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(template_.page.width, template_.page.height), QPageSize::Millimeter),
                                     template_.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    // Fails when the file cannot be opened for writing; error may be null if the caller does not
    // want the text.
    if (!painter.begin(&writer)) {
        if (error) *error = QStringLiteral("无法写入文件：%1").arg(fileName);
        return false;
    }
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0) writer.newPage();
        PaintPage(painter, page, writer.resolution());
    }
    // Finishes the PDF before success is reported.
    painter.end();
    return true;
}

std::vector<QStringList> TReportRenderer::TableRows() const
{
    std::vector<QStringList> rows;
    for (int page = 0; page < PageCount(); ++page) {
        for (const TPlaced& placed : pages_[std::size_t(page)].bands) {
            const TReportBand& band = template_.bands[std::size_t(placed.band)];
            // Page and column headers are taken from the first page alone, so their repeats do not
            // break up the data rows.
            if (page > 0 && (band.kind == TBandKind::PageHeader || band.kind == TBandKind::ColumnHeader)) continue;
            if (band.kind == TBandKind::PageFooter) continue;
            // These point into template_, which stays unchanged while the rows are built.
            // Pictures, lines and barcodes give no cells.
            std::vector<const TReportObject*> texts;
            for (const TReportObject& o : band.objects)
                if (o.kind == TObjectKind::Text) texts.push_back(&o);
            if (texts.empty()) continue;
            std::stable_sort(texts.begin(), texts.end(), [](const TReportObject* a, const TReportObject* b) {
                return std::abs(a->y - b->y) > 2 ? a->y < b->y : a->x < b->x;
            });
            QStringList cells;
            // Measured from the first object of the current line, not from the previous object:
            // with a first y of 1, an object at 2.5 joins the row and one at 6 starts a new row.
            double lineY = texts.front()->y;
            for (const TReportObject* o : texts) {
                if (std::abs(o->y - lineY) > 2) {   // a second line of objects in the band: a new row
                    rows.push_back(cells);
                    cells.clear();
                    lineY = o->y;
                }
                cells << FillText(o->text, band.source, placed.row, page);
            }
            // The last line has no later object to push it, so it is added here. Each detail row
            // makes its own table row, even where several stand side by side on paper.
            rows.push_back(cells);
        }
    }
    return rows;
}
