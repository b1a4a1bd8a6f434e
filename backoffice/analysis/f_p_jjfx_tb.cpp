/*
 * Shows a line chart of labelled points in a fixed-size modal window. ShowTrendChart creates the
 * window on the stack, sets the title, adds the points one by one and returns when the window
 * closes. The window keeps its points and redraws the whole series after each addition.
 */
#include "backoffice/analysis/f_p_jjfx_tb.h"

#include "common/ui/dialogs.h"

#include <QChart>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

TF_p_jjfx_tb* F_p_jjfx_tb = nullptr;

TF_p_jjfx_tb::TF_p_jjfx_tb(QWidget* parent) : QDialog(parent)
{
    F_p_jjfx_tb = this;
    setObjectName(QStringLiteral("F_p_jjfx_tb"));
    setWindowTitle(QStringLiteral("价格走势图"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(935, 537);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Chart3 = new TReportChart(this, QString(), TReportChart::Line);
    Chart3->setObjectName(QStringLiteral("Chart3"));
    layout->addWidget(Chart3);
    // On a free area of 1920 x 1040 at the origin, the centres (959, 519) and (467, 268) put the
    // window at (492, 251).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

TF_p_jjfx_tb::~TF_p_jjfx_tb()
{
    // Cleared only by the window it points to, so a later window stays registered.
    if (F_p_jjfx_tb == this) F_p_jjfx_tb = nullptr;
}

void TF_p_jjfx_tb::SetTitle(const QString& title) { Chart3->chart()->setTitle(title); }

void TF_p_jjfx_tb::AddPoint(const QString& label, double value, const QColor& colour)
{
    points_.push_back({label, value, colour});
    Chart3->Draw(points_);
}

void ShowTrendChart(QWidget* parent, const QString& title, const TChartPoints& points)
{
    TF_p_jjfx_tb window(parent);
    window.SetTitle(title);
    for (const TChartPoint& p : points) window.AddPoint(p.label, p.value, p.colour);
    ShowModal(window);
}
