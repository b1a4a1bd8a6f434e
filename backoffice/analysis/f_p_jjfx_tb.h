#pragma once
// TF_p_jjfx_tb "价格走势图": the modal window with one line chart that the price analysis and the
// month analyses fill and show. The caller sets the title, adds its points (label, value, colour) in
// the order of the horizontal axis, shows the window modally and frees it. Esc or the close button
// closes it.
#include "backoffice/reports/report_chart.h"

#include <QDialog>

class TF_p_jjfx_tb : public QDialog {
    Q_OBJECT
public:
    explicit TF_p_jjfx_tb(QWidget* parent = nullptr);
    ~TF_p_jjfx_tb() override;

    TReportChart* Chart3;

    void SetTitle(const QString& title);
    // A point of the line series (BarSeries2): a square marker in its colour with its value beside it.
    void AddPoint(const QString& label, double value, const QColor& colour);
    const TChartPoints& Points() const { return points_; }

private:
    TChartPoints points_;
};

extern TF_p_jjfx_tb* F_p_jjfx_tb;

// Creates the window, gives it the title and the points, shows it modally and frees it.
void ShowTrendChart(QWidget* parent, const QString& title, const TChartPoints& points);
