// The grid services on large grids.
//   SaveExcel: 100,000 rows x 20 columns (text, integer, money, date) written as .xlsx. Goal: under 3 s.
//   PrintGrid: the preview of 10,000 rows x 10 columns as it opens: layout, the page count and the first
//   page rendered on the screen. Goal: under 2 s. Also the layout and first page alone.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-bench bench_grid_services_bench
//   build-bench/bin/bench_grid_services_bench
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_print_document.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using engine::FieldType;
using engine::Money;
using engine::Packet;
using engine::Row;

namespace {

Packet SalesPacket(int rows, int columns)
{
    const FieldType kinds[] = {FieldType::String, FieldType::String,  FieldType::Money,    FieldType::Integer,
                               FieldType::String, FieldType::Money,   FieldType::DateTime, FieldType::String,
                               FieldType::Integer, FieldType::Money,  FieldType::String,   FieldType::DateTime};
    const char* names[] = {"婴儿配方奶粉 1段 900g", "纸尿裤 L码 62片", "婴儿湿巾 80抽", "Aptamil 爱他美", "奶瓶 宽口径 240ml",
                           "儿童洗发沐浴露", "婴儿连体衣 纯棉", "安抚奶嘴"};
    Packet p;
    for (int c = 0; c < columns; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "f%d", c);
        p.fields.push_back({name, kinds[c % 12], kinds[c % 12] == FieldType::String ? 50 : 0});
    }
    p.rows.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (p.fields[static_cast<std::size_t>(c)].type) {
            case FieldType::String:
                row.emplace_back(c == 0 ? std::to_string(100000 + r) : std::string(names[(r + c) % 8]));
                break;
            case FieldType::Integer: row.emplace_back(std::int64_t{(r * 7 + c) % 1000}); break;
            case FieldType::Money: row.emplace_back(Money::fromRaw(std::int64_t{r} * 1234 + c)); break;
            default: {
                char date[24];
                std::snprintf(date, sizeof date, "2024-03-%02d 10:20:30", 10 + r % 18);
                row.emplace_back(std::string(date));
                break;
            }
            }
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

struct TBenchGrid {
    TBenchGrid(int rows, int columns)
    {
        data.setData(SalesPacket(rows, columns));
        grid.SetDataSet(&data);
        SetDBGridStyle(&grid);
        grid.Model()->SetColumnFooter(2, TFooterKind::Sum);
    }
    TClientDataSet data;
    TDBGridEh grid;
};

void BM_SaveExcel_100000x20(benchmark::State& state)
{
    TBenchGrid bench(100000, 20);
    const QString file = QDir::temp().filePath(QStringLiteral("grid-bench-%1.xlsx").arg(QCoreApplication::applicationPid()));
    for (auto _ : state) ExportGridToXlsx(&bench.grid, file);
    state.counters["MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
    QFile::remove(file);
}
BENCHMARK(BM_SaveExcel_100000x20)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the preview dialog does when it opens: the paint request (every page), the page count, and the
// first page drawn on the screen.
void BM_PrintGrid_Preview_10000(benchmark::State& state)
{
    TBenchGrid bench(10000, 10);
    int pages = 0;
    for (auto _ : state) {
        TGridPrintDocument document(&bench.grid, QStringLiteral("商品销售明细"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&document](QPrinter* p) { document.Print(p); });
        preview.resize(900, 1100);
        preview.updatePreview();
        pages = preview.pageCount();
        const QPixmap shown = preview.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintGrid_Preview_10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The layout and the first page alone, on an A4 page at 150 dpi.
void BM_PrintGrid_LayoutAndFirstPage_10000(benchmark::State& state)
{
    TBenchGrid bench(10000, 10);
    QImage page(1122, 1636, QImage::Format_RGB32);   // 190 x 277 mm
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    int pages = 0;
    for (auto _ : state) {
        TGridPrintDocument document(&bench.grid, QStringLiteral("商品销售明细"));
        document.Layout(&page, QRectF(0, 0, page.width(), page.height()));
        pages = document.PageCount();
        page.fill(Qt::white);
        QPainter painter(&page);
        document.PaintPage(painter, 1);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintGrid_LayoutAndFirstPage_10000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
