// The report layer at a shop's sizes.
//   Preview of a 500-line sale on the shipped sale template, as the preview opens: layout, every page
//   painted for the preview, the first page shown. Goal: under 1 s. Baseline in the same run: the same
//   preview machinery painting the same 500 x 10 cell texts directly, without a template.
//   The designer opening the shipped sale template, shown. Goal: under 300 ms. Baseline: reading the
//   template file alone.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release bench_report_bench
//   build-release/bin/bench_report_bench --benchmark_repetitions=5
#include "common/data/client_data_set.h"
#include "common/print/report_designer.h"
#include "common/print/report_renderer.h"
#include "common/print/report_template.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

QString SaleTemplate() { return QCoreApplication::applicationDirPath() + QStringLiteral("/report/xsd.dkr"); }

TReportData SaleData(int count)
{
    using engine::FieldType;
    TClientDataSet lines;
    for (const char* f : {"P_ID", "P_Name", "P_Type", "T_P_Unit", "bz"}) lines.AddFieldDef(QLatin1String(f), FieldType::String, 100);
    for (const char* f : {"dj", "zje"}) lines.AddFieldDef(QLatin1String(f), FieldType::Money);
    for (const char* f : {"sl", "dzl"}) lines.AddFieldDef(QLatin1String(f), FieldType::Float);
    lines.CreateDataSet();
    for (int i = 0; i < count; ++i) {
        lines.Append();
        lines.FieldByName(QStringLiteral("P_ID")).SetAsString(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        lines.FieldByName(QStringLiteral("P_Name")).SetAsString(i % 5 ? QStringLiteral("婴儿配方奶粉%1段").arg(i % 3 + 1)
                                                                      : QStringLiteral("婴儿纯棉连体衣加厚款长袖套装（新生儿）"));
        lines.FieldByName(QStringLiteral("P_Type")).SetAsString(QStringLiteral("900g"));
        lines.FieldByName(QStringLiteral("T_P_Unit")).SetAsString(QStringLiteral("罐"));
        lines.FieldByName(QStringLiteral("dj")).SetAsString(QStringLiteral("268.5"));
        lines.FieldByName(QStringLiteral("sl")).SetAsFloat(i % 4 + 1);
        lines.FieldByName(QStringLiteral("dzl")).SetAsFloat(0.95);
        lines.FieldByName(QStringLiteral("zje")).SetAsString(QString::number(268.5 * (i % 4 + 1) * 0.95));
        lines.Post();
    }
    TReportData data;
    data.Bind(QStringLiteral("DataSet1"), lines);
    for (const char* v : {"单位名称", "客户", "单号", "日期", "出货仓库", "经办人", "操作员"})
        data.SetVariable(QString::fromUtf8(v), QStringLiteral("澜岳母婴用品 2026-12-15"));
    return data;
}

// Opens a preview widget as the preview dialog does and shows its first page; the page count.
int ShowPreview(const std::function<void(QPrinter*)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, paint);
    preview.resize(900, 1100);
    preview.updatePreview();
    const QPixmap shown = preview.grab();
    benchmark::DoNotOptimize(shown.cacheKey());
    return preview.pageCount();
}

void BM_SalePreview_500Lines(benchmark::State& state)
{
    QString error;
    const std::optional<TReportTemplate> loaded = TReportTemplate::Load(SaleTemplate(), &error);
    if (!loaded) {
        // The shipped templates lie beside the program once the build's shipped_files target has run.
        state.SkipWithError(("the sale template did not load: " + error.toStdString()).c_str());
        return;
    }
    const TReportTemplate& report = *loaded;
    const TReportData data = SaleData(500);
    int pages = 0;
    for (auto _ : state)
        pages = ShowPreview([&](QPrinter* p) { TReportRenderer(report, data).Print(p); });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SalePreview_500Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same cells as plain texts, 34 rows a page.
void BM_Baseline_PlainTextPreview_500Lines(benchmark::State& state)
{
    const TReportData data = SaleData(500);
    TClientDataSet* lines = data.Source(QStringLiteral("DataSet1"));
    int pages = 0;
    for (auto _ : state) {
        pages = ShowPreview([&](QPrinter* p) {
            QPainter painter(p);
            const double dpmm = p->resolution() / 25.4;
            QFont font(QStringLiteral("WenQuanYi Micro Hei"));
            font.setPixelSize(int(3.2 * dpmm));
            painter.setFont(font);
            int row = 0;
            for (lines->First(); !lines->Eof(); lines->Next(), ++row) {
                if (row > 0 && row % 34 == 0) p->newPage();
                for (int f = 0; f < lines->FieldCount(); ++f)
                    painter.drawText(QRectF((12 + f * 20) * dpmm, (40 + (row % 34) * 6.5) * dpmm, 20 * dpmm, 6.5 * dpmm),
                                     Qt::AlignVCenter, lines->Field(f).AsString());
            }
        });
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Baseline_PlainTextPreview_500Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DesignerOpen(benchmark::State& state)
{
    for (auto _ : state) {
        TReportDesigner designer(SaleTemplate(), QStringLiteral("销售单"));
        designer.show();
        QCoreApplication::processEvents();
        const QPixmap shown = designer.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}
BENCHMARK(BM_DesignerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Baseline_TemplateLoad(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TReportTemplate::Load(SaleTemplate()));
}
BENCHMARK(BM_Baseline_TemplateLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
