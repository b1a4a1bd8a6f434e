// The client data set and the grid model on a large query result: 100,000 rows x 20 columns (text,
// integer, money, date). Figures: loading the packet into the data set, sorting it by a text field,
// walking the grid model's DisplayRole over every cell (as scrolling through all rows would), and the
// three together. Goal: together under 250 ms.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-bench bench_data_set_bench
//   build-bench/bin/bench_data_set_bench
#include "common/data/client_data_set.h"
#include "common/data/data_set_model.h"
#include "engine/packet/packet_codec.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

using engine::FieldType;
using engine::Money;
using engine::Packet;
using engine::Row;

namespace {

constexpr int kRows = 100000;

const Packet& samplePacket()
{
    static const Packet packet = [] {
        Packet p;
        p.fields = {
            {"P_ID", FieldType::String, 20},        {"P_Name", FieldType::String, 100},   {"P_Specifications", FieldType::String, 50},
            {"P_Unit", FieldType::String, 10},      {"P_Brand", FieldType::String, 50},   {"Class_Name", FieldType::String, 50},
            {"P_Barcode", FieldType::String, 30},   {"P_Remark", FieldType::String, 100}, {"kcsl", FieldType::Integer, 0},
            {"P_Status", FieldType::Integer, 0},    {"xssl", FieldType::Integer, 0},      {"thsl", FieldType::Integer, 0},
            {"P_RetailPrice", FieldType::Money, 0}, {"P_Member_Price", FieldType::Money, 0}, {"P_BuyPrice", FieldType::Money, 0},
            {"xsje", FieldType::Money, 0},          {"cbje", FieldType::Money, 0},        {"rq", FieldType::DateTime, 0},
            {"P_CreateDate", FieldType::DateTime, 0}, {"Last_Date", FieldType::DateTime, 0},
        };
        const char* brands[] = {"美赞臣", "惠氏", "雅培", "飞鹤", "君乐宝", "贝因美", "Aptamil", "NAN", "好奇", "帮宝适", "花王", "babycare"};
        const char* kinds[] = {"婴儿配方奶粉", "纸尿裤", "拉拉裤", "湿巾", "奶瓶", "辅食米粉", "连体衣", "Baby Wipes", "soft towel"};
        const char* units[] = {"罐", "包", "盒", "个", "件"};
        std::mt19937 rng(20240601);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto date = [&] {
            char buffer[80]; // room for any int the compiler cannot rule out
            std::snprintf(buffer, sizeof buffer, "20%02d-%02d-%02d %02d:%02d:%02d", 18 + pick(7), 1 + pick(12), 1 + pick(28), pick(24), pick(60), pick(60));
            return std::string(buffer);
        };
        p.rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            Row r;
            r.reserve(20);
            char id[16];
            std::snprintf(id, sizeof id, "P%06d", (i * 7919) % kRows);
            r.emplace_back(std::string(id));
            r.emplace_back(std::string(brands[pick(12)]) + kinds[pick(9)] + " " + std::to_string(pick(900) + 100) + "g");
            r.emplace_back(std::to_string(pick(6) + 1) + "段/" + std::to_string(pick(900) + 100) + "g");
            r.emplace_back(std::string(units[pick(5)]));
            r.emplace_back(std::string(brands[pick(12)]));
            r.emplace_back(std::string(kinds[pick(9)]));
            r.emplace_back(std::to_string(6900000000000LL + rng() % 100000000));
            r.emplace_back(pick(4) == 0 ? std::string() : std::string("进口 ") + kinds[pick(9)]);
            r.emplace_back(std::int64_t{pick(500)});
            r.emplace_back(std::int64_t{pick(2)});
            r.emplace_back(std::int64_t{pick(10000)});
            r.emplace_back(std::int64_t{pick(50)});
            for (int m = 0; m < 5; ++m) r.emplace_back(Money::fromRaw(static_cast<std::int64_t>(rng() % 50000000)));
            r.emplace_back(date());
            r.emplace_back(date().substr(0, 10));
            r.emplace_back(date());
            p.rows.push_back(std::move(r));
        }
        return p;
    }();
    return packet;
}

std::int64_t walkModel(const TDataSetModel& model)
{
    std::int64_t characters = 0;
    const int rows = model.rowCount(), columns = model.columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) characters += model.data(model.index(r, c), Qt::DisplayRole).toString().size();
    return characters;
}

// Loading the packet into the data set (Select_SQL's step): the rows are moved in.
void BM_LoadFromPacket(benchmark::State& state)
{
    const Packet& source = samplePacket();
    for (auto _ : state) {
        state.PauseTiming();
        Packet copy = source;
        auto ds = std::make_unique<TClientDataSet>();
        state.ResumeTiming();
        ds->setData(std::move(copy));
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
// A fixed count: each iteration also copies the packet (untimed), which costs far more than the load.
BENCHMARK(BM_LoadFromPacket)->Unit(benchmark::kMillisecond)->Iterations(50);

// For information: the whole client side of Select_SQL, decoding the packet's compact rows and loading.
void BM_DecodeAndLoad(benchmark::State& state)
{
    const Packet& source = samplePacket();
    const std::string bytes = engine::encodeRows(source);
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = std::make_unique<TClientDataSet>();
        state.ResumeTiming();
        Packet packet;
        packet.fields = source.fields;
        engine::decodeRows(bytes, packet);
        ds->setData(std::move(packet));
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeAndLoad)->Unit(benchmark::kMillisecond);

// Sorting by a text field (P_Name: Chinese and Latin text), as a click on its column title does.
void BM_SortByText(benchmark::State& state)
{
    TClientDataSet ds;
    ds.setData(samplePacket());
    for (auto _ : state) {
        ds.SetIndexFieldNames("P_Name");
        benchmark::DoNotOptimize(ds.RecNo());
        state.PauseTiming();
        ds.SetIndexFieldNames(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond);

// Every cell's DisplayRole through the grid model, on the sorted data set.
void BM_ModelWalkDisplay(benchmark::State& state)
{
    TClientDataSet ds;
    ds.setData(samplePacket());
    ds.SetIndexFieldNames("P_Name");
    TDataSetModel model(&ds);
    std::int64_t characters = 0;
    for (auto _ : state) characters = walkModel(model);
    state.counters["cells"] = static_cast<double>(model.rowCount()) * model.columnCount();
    state.counters["chars"] = static_cast<double>(characters);
}
BENCHMARK(BM_ModelWalkDisplay)->Unit(benchmark::kMillisecond);

// The three together, with the model attached as a grid has it: load, sort, walk.
void BM_LoadSortWalk(benchmark::State& state)
{
    const Packet& source = samplePacket();
    for (auto _ : state) {
        state.PauseTiming();
        Packet copy = source;
        auto ds = std::make_unique<TClientDataSet>();
        auto model = std::make_unique<TDataSetModel>(ds.get());
        state.ResumeTiming();
        ds->setData(std::move(copy));
        model->sort(1, Qt::AscendingOrder);
        benchmark::DoNotOptimize(walkModel(*model));
        state.PauseTiming();
        model.reset();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSortWalk)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
