// The bar chart as it is painted: a few bars (one bar item each) and many (painted as plain rectangles) must
// look alike to the manager: every bar in its own colour, a positive one above the axis, a negative one
// below it.
#include "backoffice/core/chart_colours.h"
#include "backoffice/reports/report_chart.h"

#include <QChart>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>
#include <string>

namespace {

struct ChartBarsCase {
    const char* what;
    int points;
};

// The rows of the image that hold the colour, top and bottom.
struct PaintedRows {
    int top = -1, bottom = -1;
};

PaintedRows RowsPaintedIn(const QImage& image, const QColor& colour)
{
    PaintedRows rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                if (rows.top < 0) rows.top = y;
                rows.bottom = y;
                break;
            }
    return rows;
}

void PrintTo(const ChartBarsCase& c, std::ostream* out) { *out << c.what; }

class ReportChartBars : public ::testing::TestWithParam<ChartBarsCase> {};

TEST_P(ReportChartBars, APositiveBarStandsAboveTheAxisAndANegativeOneBelowInTheirOwnColours)
{
    Set_Ys();
    const int count = GetParam().points;
    // All bars 0 except two: point 1 at +100 (colour 1), the last point of colour 7 at -50.
    int negative = count - 1;
    while (negative % 9 != 7) --negative;
    TChartPoints points;
    for (int i = 0; i < count; ++i)
        points.push_back({QStringLiteral("商品%1").arg(i), i == 1 ? 100.0 : i == negative ? -50.0 : 0.0, SeriesColour(i)});
    TReportChart chart(nullptr, QStringLiteral("销售汇总"), TReportChart::Bars);
    chart.resize(1000, 600);
    chart.show();
    chart.Draw(points);
    const QImage image = chart.grab().toImage();

    const PaintedRows up = RowsPaintedIn(image, SeriesColour(1));
    const PaintedRows down = RowsPaintedIn(image, SeriesColour(7));
    ASSERT_GE(up.top, 0) << "the positive bar is not painted";
    ASSERT_GE(down.top, 0) << "the negative bar is not painted";
    EXPECT_GT(up.bottom - up.top, 50) << "the positive bar is too short";
    EXPECT_GT(down.bottom - down.top, 25) << "the negative bar is too short";
    EXPECT_LT(up.bottom, down.top) << "the negative bar does not hang below the positive one's foot";
    EXPECT_EQ(chart.Points().size(), static_cast<std::size_t>(count));
}

INSTANTIATE_TEST_SUITE_P(FewAndMany, ReportChartBars,
                         ::testing::Values(ChartBarsCase{"TwentyBarsAsBarItems", 20}, ChartBarsCase{"AHundredAndTwentyBarsPainted", 120},
                                           ChartBarsCase{"SixThousandBarsPainted", 6250}),
                         [](const ::testing::TestParamInfo<ChartBarsCase>& info) { return std::string(info.param.what); });

// Eight bars, up and down: every bar carries its value in black, just beyond its end, also where the
// bar's own colour is light.
TEST(ReportChartMarks, EveryBarShowsItsValue)
{
    Set_Ys();
    const double values[] = {120.5, -131.7, 45, 80.25, -3.6, 124.5, 10, 66};
    TChartPoints points;
    for (int i = 0; i < 8; ++i) points.push_back({QStringLiteral("客户%1").arg(i), values[i], SeriesColour(i)});
    TReportChart chart(nullptr, QStringLiteral("客户消费能力排行"), TReportChart::Bars);
    chart.resize(1000, 600);
    chart.show();
    chart.Draw(points);
    QCoreApplication::processEvents();
    const QImage image = chart.grab().toImage();
    if (const QString shots = qEnvironmentVariable("DK_SHOTS"); !shots.isEmpty()) image.save(shots + QStringLiteral("/chart_marks.png"));
    const QRectF plot = chart.chart()->plotArea();
    const auto dark = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() < 90 && c.green() < 90 && c.blue() < 90;
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int left = static_cast<int>(plot.left() + plot.width() / 8 * i), right = static_cast<int>(plot.left() + plot.width() / 8 * (i + 1));
        // The bar's far end: the row of its colour farthest from the zero line.
        int end = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < right; ++x)
                if (image.pixelColor(x, y).rgb() == SeriesColour(i).rgb()) {
                    if (end < 0 || values[i] < 0) end = y;
                    break;
                }
        ASSERT_GE(end, 0) << "bar not painted";
        int marks = 0;
        for (int dy = 1; dy <= 22; ++dy) {
            const int y = values[i] < 0 ? end + dy : end - dy;
            for (int x = left; x < right; ++x) marks += dark(x, y) ? 1 : 0;
        }
        EXPECT_GT(marks, 10) << "no value written at bar " << i;
    }
    EXPECT_EQ(ValueMarkText(-131.7), QStringLiteral("-131.70"));
}

struct ValueScaleCase {
    const char* what;
    std::vector<double> values;
    double min, max, step;
};
void PrintTo(const ValueScaleCase& c, std::ostream* out) { *out << c.what; }
class ReportChartScale : public ::testing::TestWithParam<ValueScaleCase> {};

// The axis runs in round steps with zero on one of its lines, and holds every bar with room to spare.
TEST_P(ReportChartScale, RoundStepsThroughZero)
{
    const ValueScaleCase& c = GetParam();
    const TValueScale s = ReportValueScale(c.values);
    EXPECT_DOUBLE_EQ(s.step, c.step);
    EXPECT_DOUBLE_EQ(s.min, c.min);
    EXPECT_DOUBLE_EQ(s.max, c.max);
    EXPECT_EQ(s.ticks, static_cast<int>(std::lround((s.max - s.min) / s.step)) + 1);
    const double zeroAt = -s.min / s.step;
    EXPECT_NEAR(zeroAt, std::round(zeroAt), 1e-9) << "zero is no tick";
    for (double v : c.values) {
        EXPECT_LE(s.min, v);
        EXPECT_GE(s.max, v);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportChartScale,
                         ::testing::Values(ValueScaleCase{"AboveAndBelowZero", {120.5, -131.7, 45, -3.6, 124.5}, -200, 150, 50},
                                           ValueScaleCase{"PositiveOnly", {12, 88.8, 30}, 0, 100, 20},
                                           ValueScaleCase{"NegativeOnly", {-0.4, -1.7}, -2, 0, 0.5},
                                           ValueScaleCase{"AllZero", {0, 0}, 0, 1, 0.2},
                                           ValueScaleCase{"Large", {123456, 7}, 0, 140000, 20000}),
                         [](const ::testing::TestParamInfo<ValueScaleCase>& info) { return std::string(info.param.what); });

} // namespace
