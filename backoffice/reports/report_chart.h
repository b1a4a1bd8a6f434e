#pragma once
// The charts of the reports: what a chart shows is a plain list of points (label, value, colour), built
// from a report's list; TReportChart only draws it with Qt Charts, as bars (one bar a row, each in its
// own colour, value marks on the bars, negative bars below the axis) or as a line (a red line with a
// square marker per row in the row's colour and the value beside it). Point k takes the chart colour
// ys[k mod 9]. A chart that is not shown keeps its points and draws them when it is shown, so that a
// report shown as a table does not lay out thousands of bars nobody sees.
#include <QChartView>
#include <QColor>
#include <QString>

#include <vector>

class QGraphicsObject;
class QRadioButton;
class TClientDataSet;

struct TChartPoint {
    QString label;
    double value = 0;
    QColor colour;
};
using TChartPoints = std::vector<TChartPoint>;

// The value axis of a chart: from min to max in round steps (1, 2 or 5 times a power of ten), zero
// one of the ticks, with room beyond the longest bars for their value marks.
struct TValueScale {
    double min = 0, max = 0, step = 0;
    int ticks = 0;
    int decimals = 0; // of the axis labels
};
TValueScale ReportValueScale(const std::vector<double>& values);
// The mark written at a bar: its value with two decimals.
QString ValueMarkText(double value);

// One point per row of the list, in the order it shows now; the list's last row is current afterwards.
TChartPoints ChartPointsOf(TClientDataSet& list, const QString& labelField, const QString& valueField);

class TReportChart : public QChartView {
    Q_OBJECT
public:
    enum TStyle { Bars, Line };
    TReportChart(QWidget* parent, const QString& title, TStyle style);

    void Draw(const TChartPoints& points);
    const TChartPoints& Points() const { return points_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Render();
    void DrawBars();
    void DrawManyBars();
    void DrawLine();

    TStyle style_;
    TChartPoints points_;
    bool stale_ = false;
    QGraphicsObject* manyBars_ = nullptr; // painted over the chart: the bars of a chart with too many for a
                                          // series, or the value marks of the bars
};

// The chart page of a report list: the radio pair "按总金额显示" (checked) / "按总数量显示" (AmountRadio,
// QuantityRadio) above a bar chart that fills the rest.
struct TReportChartPage {
    QWidget* page = nullptr;
    TReportChart* chart = nullptr;
    QRadioButton* byAmount = nullptr;
    QRadioButton* byQuantity = nullptr;
};
TReportChartPage NewReportChartPage(QWidget* parent, const QString& title, const QString& chartName);
