// The product catalogue with 20,000 products on a real server: the product list filtering as one types
// (goal: under 300 ms a keystroke) and a product picker opening on the whole catalogue (goal: under
// 500 ms), beside the raw SQLite read of the same list query and of each keystroke's query (prepared once on a
// warm pooled connection) in the same run.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release -j3 bench_product_catalogue_bench
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_product_catalogue_bench
#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "server/store/database.h"
#include "support/client_session.h"
#include "support/test_server.h"
#include "support/screen_bench_main.h"
#include "support/warm_baseline.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kProducts = 20000;

double Median(const std::vector<double>& v)
{
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

struct Fixture {
    testing_support::TempFolder programFolder;
    testing_support::TestServer server;

    Fixture()
    {
        auto* set = server.app().accounts().find("shop");
        set->write([](server::store::Database& db) {
            db.exec("insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉'), "
                    "(3, '00000001', '00000003', '纸尿裤'), (4, '00000001', '00000004', '洗护用品')");
            const char* names[] = {"婴儿配方奶粉1段", "幼儿配方奶粉3段", "婴儿纸尿裤", "超薄拉拉裤", "婴儿洗发沐浴露", "婴儿润肤乳",
                                   "宽口径玻璃奶瓶", "婴儿手口湿巾"};
            const char* classes[] = {"00000002", "00000002", "00000003", "00000003", "00000004", "00000004", "00000004", "00000004"};
            server::store::Statement ins(db.handle(),
                                         "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_Type, P_Brand, P_Unit, "
                                         "P_Tm, P_RetailPrice, P_TradePrice1, Lately_PurchasePrice) values (?, ?, ?, ?, ?, ?, '罐', ?, ?, ?, ?)");
            for (int i = 0; i < kProducts; ++i) {
                char id[16], barcode[16];
                std::snprintf(id, sizeof id, "%05d", i + 1);
                std::snprintf(barcode, sizeof barcode, "69%011d", i + 1);
                ins.bind(1, std::string(id)).bind(2, std::string("品牌") + std::to_string(i % 400) + names[i % 8]);
                ins.bind(3, "pp" + std::to_string(i % 400)).bind(4, std::string(classes[i % 8]));
                ins.bind(5, std::to_string(400 + i % 6 * 100) + "g").bind(6, "型号" + std::to_string(i % 50)).bind(7, std::string(barcode));
                ins.bind(8, 20.0 + i % 300).bind(9, 18.0 + i % 300).bind(10, 12.0 + i % 300);
                ins.step();
                ins.reset();
            }
        });
        SetUiTestMode(true);
        SetProgramFolderForTests(QString::fromStdString(programFolder.str()));
        GetGUID();
        Client_Database = QStringLiteral("shop");
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Baseline: the list's own query read straight through the SQLite C API, prepared once on a warm pooled
// connection of the account set and stepped to its end at every pass.
void BM_RawListQuery(benchmark::State& state)
{
    auto& f = fixture();
    TF_Part probe;
    testing_support::WarmReadBaseline raw(*f.server.app().accounts().find("shop"), {probe.ListQuery().toStdString()});
    if (raw.run(state) != kProducts) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_RawListQuery)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

// The list screen opening on the whole catalogue: its first query into the grid.
void BM_ProductListOpens(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TF_Part list;
        list.resize(1200, 700);
        list.show();
        QApplication::processEvents();
        if (list.CDS_Spxx.RecordCount() != kProducts) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_ProductListOpens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

const QString kTypedSearch = QStringLiteral("品牌12婴儿");

// The baseline of a keystroke: the list's query for the text typed so far, read the same way.
void BM_RawKeystrokeQuery(benchmark::State& state)
{
    auto& f = fixture();
    TF_Part probe;
    probe.AdvEdit1->setText(kTypedSearch.left(static_cast<int>(state.range(0))));
    testing_support::WarmReadBaseline raw(*f.server.app().accounts().find("shop"), {probe.ListQuery().toStdString()});
    raw.run(state);
}
BENCHMARK(BM_RawKeystrokeQuery)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

// One keystroke: the search text grows by a character and the list queries and repaints. The first
// keystrokes match most of the catalogue, the later ones a few rows.
void BM_ProductListKeystroke(benchmark::State& state)
{
    fixture();
    TF_Part list;
    list.resize(1200, 700);
    list.show();
    QApplication::processEvents();
    const QString& typed = kTypedSearch;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        list.AdvEdit1->setText(typed.left(length));
        list.Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = list.CDS_Spxx.RecordCount();
}
BENCHMARK(BM_ProductListKeystroke)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

// A picker opening on the whole catalogue (the purchase side queries when it is created; the sales
// side is queried by its opener).
void BM_PurchasePickerOpens(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TF_SelectSP picker;
        picker.show();
        QApplication::processEvents();
        if (picker.CDS_Spxx.RecordCount() != kProducts) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_PurchasePickerOpens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

void BM_SalesPickerOpens(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TF_SelectSPck picker;
        picker.Query();
        picker.show();
        QApplication::processEvents();
        if (picker.CDS_Spxx.RecordCount() != kProducts) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_SalesPickerOpens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { testing_support::EndClientSession(); });
}
