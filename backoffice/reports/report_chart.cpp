#include "backoffice/reports/report_chart.h"

#include "backoffice/core/chart_colours.h"
#include "common/data/client_data_set.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kReportChartColours = 9;
// Beyond this many points the value marks and the category captions would overlap into a smear: the
// chart then shows the shape alone, and the list beside it the figures.
constexpr std::size_t kReportChartCaptionedPoints = 60;

// Writes each bar's value over a chart of captioned bars.
QGraphicsObject* NewValueMarks(QChart* chart, const TChartPoints& points, const QValueAxis* y);

} // namespace

TValueScale ReportValueScale(const std::vector<double>& values)
{
    double low = 0, high = 0; // zero always in view
    for (double v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Room for the value marks beyond the longest bars.
    const double span = high - low;
    if (span <= 0) return {0, 1, 0.2, 6, 1};
    high += high > 0 ? span * 0.08 : 0;
    low -= low < 0 ? span * 0.08 : 0;
    // The smallest round step (1, 2 or 5 times a power of ten) that needs no more than eight intervals.
    const double rough = (high - low) / 8;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    TValueScale scale;
    scale.step = step;
    scale.min = std::floor(low / step + 1e-9) * step;
    scale.max = std::ceil(high / step - 1e-9) * step;
    scale.ticks = static_cast<int>(std::lround((scale.max - scale.min) / step)) + 1;
    scale.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return scale;
}

namespace {

// The value axis in round steps, zero one of its lines.
QValueAxis* ReportValueAxis(const TChartPoints& points)
{
    std::vector<double> values;
    values.reserve(points.size());
    for (const TChartPoint& p : points) values.push_back(p.value);
    const TValueScale scale = ReportValueScale(values);
    auto* axis = new QValueAxis;
    axis->setRange(scale.min, scale.max);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setTickCount(scale.ticks);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + QStringLiteral("f"));
    return axis;
}

QBarCategoryAxis* ReportCategoryAxis(const TChartPoints& points)
{
    auto* axis = new QBarCategoryAxis;
    QStringList labels;
    labels.reserve(static_cast<int>(points.size()));
    QSet<QString> seen;
    // A category axis needs distinct labels: a repeated one gets its position appended.
    for (std::size_t i = 0; i < points.size(); ++i) {
        QString label = points[i].label;
        if (seen.contains(label)) label += QStringLiteral(" (%1)").arg(i + 1);
        seen.insert(label);
        labels << label;
    }
    axis->append(labels);
    axis->setLabelsAngle(points.size() > 8 ? -60 : 0);
    axis->setLabelsVisible(points.size() <= kReportChartCaptionedPoints);
    return axis;
}

} // namespace

TChartPoints ChartPointsOf(TClientDataSet& list, const QString& labelField, const QString& valueField)
{
    TChartPoints points;
    if (!list.Active() || list.IsEmpty()) return points;
    const int label = list.FieldIndex(labelField), value = list.FieldIndex(valueField);
    const int rows = list.RecordCount();
    points.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) points.push_back({list.StringAt(r, label), list.FloatAt(r, value), SeriesColour(r)});
    list.Last();
    return points;
}

TReportChart::TReportChart(QWidget* parent, const QString& title, TStyle style) : QChartView(parent), style_(style)
{
    chart()->setTitle(title);
    chart()->legend()->hide();
    setRenderHint(QPainter::Antialiasing);
}

void TReportChart::Draw(const TChartPoints& points)
{
    points_ = points;
    stale_ = true;
    if (isVisible()) Render();
}

void TReportChart::showEvent(QShowEvent* event)
{
    if (stale_) Render();
    QChartView::showEvent(event);
}

void TReportChart::Render()
{
    stale_ = false;
    QChart* c = chart();
    c->removeAllSeries();
    delete manyBars_;
    manyBars_ = nullptr;
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    if (style_ == Bars) DrawBars();
    else DrawLine();
}

void TReportChart::DrawBars()
{
    if (points_.size() > kReportChartCaptionedPoints) {
        DrawManyBars();
        return;
    }
    // One bar set per colour, stacked: bar k has its value in set k mod 9 and nothing in the others, so
    // that every bar stands alone in its own colour.
    auto* series = new QStackedBarSeries;
    std::vector<QBarSet*> sets;
    const int colours = std::min<int>(kReportChartColours, static_cast<int>(points_.size()));
    for (int s = 0; s < colours; ++s) {
        auto* set = new QBarSet(QString());
        set->setColor(SeriesColour(s));
        set->setBorderColor(SeriesColour(s));
        QList<qreal> values(static_cast<qsizetype>(points_.size()), 0);
        for (std::size_t i = static_cast<std::size_t>(s); i < points_.size(); i += kReportChartColours) values[static_cast<qsizetype>(i)] = points_[i].value;
        set->append(values);
        series->append(set);
    }
    series->setBarWidth(0.7);
    // A stacked series marks every set's part of a bar, the empty ones too, in the sets' own label
    // colour (white): the marks are painted over the chart instead, one per bar in black.
    series->setLabelsVisible(false);
    QChart* c = chart();
    c->addSeries(series);
    QBarCategoryAxis* x = ReportCategoryAxis(points_);
    QValueAxis* y = ReportValueAxis(points_);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    manyBars_ = NewValueMarks(c, points_, y);
}

// Past the captioned size a bar is a pixel or two wide. A series would lay out an item per bar (or
// rasterise a polygon of four corners per bar, which grows far worse than the bar count), so the bars
// are painted as plain rectangles in the plot area, scaled by the chart's own axes.
namespace {

class TReportChartManyBars : public QGraphicsObject {
public:
    TReportChartManyBars(QChart* chart, const TChartPoints& points, const QValueAxis* x, const QValueAxis* y)
        : QGraphicsObject(chart), chart_(chart), x_(x), y_(y)
    {
        values_.reserve(points.size());
        for (const TChartPoint& p : points) values_.push_back(p.value);
        setZValue(chart->zValue() + 1);
        connect(chart, &QChart::plotAreaChanged, this, [this] {
            prepareGeometryChange();
            update();
        });
    }
    QRectF boundingRect() const override { return chart_->plotArea(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        constexpr qreal kHalfBar = 0.35; // as the bar series' width of 0.7
        const QRectF plot = chart_->plotArea();
        const qreal xSpan = x_->max() - x_->min(), ySpan = y_->max() - y_->min();
        if (plot.isEmpty() || xSpan <= 0 || ySpan <= 0) return;
        const auto across = [&](qreal v) { return plot.left() + (v - x_->min()) / xSpan * plot.width(); };
        const auto up = [&](qreal v) { return plot.bottom() - (v - y_->min()) / ySpan * plot.height(); };
        painter->save();
        painter->setClipRect(plot);
        painter->setRenderHint(QPainter::Antialiasing, false);
        const qreal foot = up(0);
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const qreal at = static_cast<qreal>(i);
            QRectF bar(QPointF(across(at - kHalfBar), up(values_[i])), QPointF(across(at + kHalfBar), foot));
            bar = bar.normalized();
            bar.setWidth(std::max<qreal>(bar.width(), 1)); // every bar at least a pixel wide
            painter->fillRect(bar, SeriesColour(static_cast<int>(i % kReportChartColours)));
        }
        painter->restore();
    }

private:
    QChart* chart_;
    const QValueAxis* x_;
    const QValueAxis* y_;
    std::vector<qreal> values_;
};

// The value of each bar, written above a bar that rises and below one that falls.
class TReportChartValueMarks : public QGraphicsObject {
public:
    TReportChartValueMarks(QChart* chart, const TChartPoints& points, const QValueAxis* y)
        : QGraphicsObject(chart), chart_(chart), y_(y)
    {
        for (const TChartPoint& p : points) values_.push_back(p.value);
        setZValue(chart->zValue() + 2);
        connect(chart, &QChart::plotAreaChanged, this, [this] {
            prepareGeometryChange();
            update();
        });
    }
    QRectF boundingRect() const override { return chart_->plotArea().adjusted(-40, -20, 40, 20); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF plot = chart_->plotArea();
        const qreal ySpan = y_->max() - y_->min();
        if (plot.isEmpty() || ySpan <= 0 || values_.empty()) return;
        const qreal slot = plot.width() / static_cast<qreal>(values_.size());
        const QFontMetricsF metrics(painter->font());
        painter->save();
        painter->setPen(Qt::black);
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const qreal v = values_[i];
            const qreal centre = plot.left() + (static_cast<qreal>(i) + 0.5) * slot;
            const qreal end = plot.bottom() - (v - y_->min()) / ySpan * plot.height();
            const QString text = ValueMarkText(v);
            const qreal width = metrics.horizontalAdvance(text) + 4;
            const QRectF box(centre - width / 2, v < 0 ? end + 1 : end - metrics.height() - 1, width, metrics.height());
            painter->drawText(box, Qt::AlignCenter, text);
        }
        painter->restore();
    }

private:
    QChart* chart_;
    const QValueAxis* y_;
    std::vector<qreal> values_;
};

} // namespace

QString ValueMarkText(double value) { return QString::number(value, 'f', 2); }

namespace {

QGraphicsObject* NewValueMarks(QChart* chart, const TChartPoints& points, const QValueAxis* y)
{
    return new TReportChartValueMarks(chart, points, y);
}

} // namespace

void TReportChart::DrawManyBars()
{
    const qreal last = static_cast<qreal>(points_.size() - 1);
    QChart* c = chart();
    auto* x = new QValueAxis;
    x->setRange(-0.5, last + 0.5);
    x->setLabelsVisible(false);
    x->setGridLineVisible(false);
    x->setTickCount(2);
    QValueAxis* y = ReportValueAxis(points_);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // The chart shows only axes that a series is attached to: the zero line is that series.
    auto* zero = new QLineSeries;
    zero->append(-0.5, 0);
    zero->append(last + 0.5, 0);
    zero->setColor(Qt::gray);
    c->addSeries(zero);
    zero->attachAxis(x);
    zero->attachAxis(y);
    manyBars_ = new TReportChartManyBars(c, points_, x, y);
}

void TReportChart::DrawLine()
{
    auto* line = new QLineSeries;
    line->setColor(Qt::red);
    auto* marks = new QScatterSeries;
    marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    marks->setMarkerSize(8);
    marks->setColor(Qt::red);
    marks->setPointLabelsVisible(points_.size() <= kReportChartCaptionedPoints);
    marks->setPointLabelsFormat(QStringLiteral("@yPoint"));
    for (std::size_t i = 0; i < points_.size(); ++i) {
        line->append(static_cast<qreal>(i), points_[i].value);
        marks->append(static_cast<qreal>(i), points_[i].value);
    }
    for (std::size_t i = 0; i < points_.size(); ++i)
        marks->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color, points_[i].colour);
    QChart* c = chart();
    c->addSeries(line);
    c->addSeries(marks);
    QBarCategoryAxis* x = ReportCategoryAxis(points_);
    QValueAxis* y = ReportValueAxis(points_);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    for (QXYSeries* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(marks)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

TReportChartPage NewReportChartPage(QWidget* parent, const QString& title, const QString& chartName)
{
    TReportChartPage p;
    p.page = new QWidget(parent);
    auto* layout = new QVBoxLayout(p.page);
    auto* choice = new QHBoxLayout;
    p.byAmount = new QRadioButton(QStringLiteral("按总金额显示"), p.page);
    p.byAmount->setObjectName(QStringLiteral("AmountRadio"));
    p.byQuantity = new QRadioButton(QStringLiteral("按总数量显示"), p.page);
    p.byQuantity->setObjectName(QStringLiteral("QuantityRadio"));
    p.byAmount->setChecked(true);
    choice->addWidget(p.byAmount);
    choice->addWidget(p.byQuantity);
    choice->addStretch();
    layout->addLayout(choice);
    p.chart = new TReportChart(p.page, title, TReportChart::Bars);
    p.chart->setObjectName(chartName);
    layout->addWidget(p.chart, 1);
    return p;
}
