// The bar chart as it is painted: a few bars (one bar item each) and many (painted as plain rectangles) must
// look alike to the manager: every bar in its own colour, a positive one above the axis, a negative one
// below it.
#include "backoffice/core/chart_colours.h"
#include "backoffice/reports/report_chart.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>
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

} // namespace
