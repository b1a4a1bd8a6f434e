// The orders and the temporarily saved documents over a TempSheet of 400,000 rows (20,000 documents of
// the six kinds, 20 lines each) on a real server:
//  - the sales order list and the temporary-documents list queried from their screens (SQL text,
//    proxy, server, packet, client data set, grid, and the lines of the first row), goal under 500 ms,
//    beside the raw read of the same list statement (the sales orders' with the lines of their first
//    row), prepared once on a warm pooled connection, through the SQLite C API;
//  - a 200-line sales order saved by Save_Xsdd as the server's dispatcher runs it for a request body
//    (goal under 40 ms), beside the raw baseline of inserting 200 TempSheet rows and committing them.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel -j3 bench_order_lists_bench
//   QT_QPA_PLATFORM=offscreen build-rel/bin/bench_order_lists_bench
#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/sales/f_s_dd.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "engine/packet/packet_codec.h"
#include "server/rpc/dispatcher.h"
#include "server/store/database.h"
#include "support/client_session.h"
#include "support/sale_packets.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDocuments = 20000, kLinesPerDocument = 20, kProducts = 2000, kPartners = 200;
const int kKinds[] = {2, 3, 4, 5, 22, 44};

double Median(const std::vector<double>& v)
{
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

struct Fixture {
    testing_support::TempFolder programFolder;
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TF_S_DD> orders;
    std::unique_ptr<TF_Temp_dj> temporary;
    long long openSalesOrders = 0, openSalesSide = 0; // the rows each list shows

    Fixture()
    {
        server.app().accounts().find("shop")->exclusive([](server::store::Database& db) {
            db.exec("pragma synchronous=off");
            db.exec("begin");
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) +
                    ") insert into PartBasic (P_ID, P_Name, P_Unit, P_Type, P_Brand) select printf('P%05d', i), '商品' || i, '个', "
                    "'规格' || (i % 7), '型号' || (i % 11) from n");
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kPartners) +
                    ") insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Tel, C_Linkman, C_Address, C_Money) select "
                    "printf('K%04d', i), '客户' || i, 'kh' || i, '1390000' || i, '联系人' || i, '地址' || i, 0 from n");
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kPartners) +
                    ") insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Tel, Provide_Linkman, "
                    "Provide_Address, Provide_Money) select printf('G%04d', i), '供货商' || i, 'gh' || i, '0571-' || i, '联系人' || i, "
                    "'地址' || i, 0 from n");
            // Document d has kind kKinds[d % 6], a partner of its side, a date in 2025-2026; every tenth is done.
            std::string kinds = "case d % 6";
            for (int k = 0; k < 6; ++k) kinds += " when " + std::to_string(k) + " then " + std::to_string(kKinds[k]);
            kinds += " end";
            db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                    std::to_string(kDocuments * kLinesPerDocument - 1) +
                    "), r as (select i, i / " + std::to_string(kLinesPerDocument) + " as d from n) "
                    "insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, bz, T_P_Unit, T_P_Tm, W_Name, Provide_id, Provide_Name, "
                    "Date_Time, Personnel_Name, Settlement, dj_bz, U_Name, Chain_ID, Temp_DateTime, JhRQ, yfje) select "
                    "printf('ZC2025%08d', d), " + kinds + ", case when d % 10 = 0 then 1 else 0 end, printf('P%05d', i % " +
                    std::to_string(kProducts) + " + 1), 1 + i % 5, 12.5, 1, '', '个', '', '主仓库', "
                    "case when (" + kinds + ") in (2, 3, 22) then printf('G%04d', d % " + std::to_string(kPartners) +
                    " + 1) else printf('K%04d', d % " + std::to_string(kPartners) + " + 1) end, '', "
                    "date('2025-01-01', '+' || (d % 700) || ' days') || ' 10:00', '张三', '现金', '', 'admin', '01', "
                    "'2025-01-01 10:00:00', '2027-01-01', 0 from r");
            db.exec("commit");
            db.exec("analyze");
            db.exec("pragma synchronous=full");
        });
        auto db = server.app().accounts().find("shop")->connect();
        openSalesOrders = std::stoll(db->scalar("select count(distinct id) from TempSheet where zt = 44 and SaveZT = 0"));
        openSalesSide = std::stoll(db->scalar("select count(distinct id) from TempSheet where zt in (4, 5) and SaveZT = 0"));
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
        SetUiTestMode(true);
        SetProgramFolderForTests(QString::fromStdString(programFolder.str()));
        GetGUID();
        Client_Database = QStringLiteral("shop");
        U_Name = QStringLiteral("admin");
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        orders = std::make_unique<TF_S_DD>();
        orders->resize(1200, 700);
        orders->show();
        orders->PageControl1->setCurrentWidget(orders->TabSheet2);
        orders->DateTimePicker3->setDate(QDate(2000, 1, 1));
        temporary = std::make_unique<TF_Temp_dj>();
        temporary->zt = 7;
        temporary->resize(1200, 700);
        temporary->show();
        QApplication::processEvents();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The rows the statements read, straight through the SQLite C API, prepared once on a warm pooled
// connection.
void RawRead(benchmark::State& state, const std::vector<std::string>& statements, long long expected)
{
    auto& f = fixture();
    testing_support::WarmReadBaseline raw(*f.server.app().accounts().find("shop"), statements);
    if (raw.run(state) != expected) state.SkipWithError("wrong row count");
}

// The list statement and the lines of the order the list shows first.
void BM_RawSalesOrderList(benchmark::State& state)
{
    auto& f = fixture();
    f.orders->BitBtn2->click();
    QApplication::processEvents();
    const QString first = f.orders->Label_id->text();
    RawRead(state,
            {OrderListSql(true, QDate(2000, 1, 1), QDate::currentDate(), QString(), false).toStdString(),
             OrderLinesSql(first, true).toStdString()},
            f.openSalesOrders + kLinesPerDocument);
}
BENCHMARK(BM_RawSalesOrderList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

void BM_SalesOrderListQueried(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        f.orders->BitBtn2->click();
        QApplication::processEvents();
        if (f.orders->CDS_Ddcx.RecordCount() != f.openSalesOrders || f.orders->CDS_Ddcx_mx.RecordCount() != kLinesPerDocument)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_SalesOrderListQueried)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

void BM_RawTempDocumentList(benchmark::State& state)
{
    RawRead(state, {TempDocumentListSql(7, QDate(2000, 1, 1), QDate::currentDate(), QString(), false).toStdString()}, fixture().openSalesSide);
}
BENCHMARK(BM_RawTempDocumentList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

void BM_TempDocumentListQueried(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        f.temporary->BitBtn1->click();
        QApplication::processEvents();
        if (f.temporary->CDS_Ddcx.RecordCount() != f.openSalesSide || f.temporary->CDS_Ddcx_mx.RecordCount() != kLinesPerDocument)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_TempDocumentListQueried)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("median", Median);

std::vector<testing_support::SaleLineSpec> orderLines(int order)
{
    std::vector<testing_support::SaleLineSpec> lines;
    for (int i = 0; i < 200; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "P%05d", (order * 13 + i * 7) % kProducts + 1);
        lines.push_back({id, 12.5, 2, 1});
    }
    return lines;
}

// Save_Xsdd of a 200-line order as the dispatcher runs it for a request body, in the server process.
void BM_SaveOrder200Lines(benchmark::State& state)
{
    auto& f = fixture();
    static int order = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::OrderSpec h;
        h.partnerId = "K0001";
        h.partnerName = "客户1";
        h.deposit = 100;
        h.docKey = "bench-order-" + std::to_string(order);
        engine::WireMessage request;
        request.body = {{"params",
                         {"shop", "", "",
                          engine::variantToWire(engine::Variant::ofPacket(testing_support::saleLinePacket(orderLines(order))),
                                                request.attachments),
                          engine::variantToWire(engine::Variant::ofPacket(testing_support::orderHeaderPacket(h)), request.attachments)}}};
        const std::string body = engine::serializeWire(request);
        ++order;
        state.ResumeTiming();
        auto out = f.server.app().dispatcher().call("Save_Xsdd", body, "drovik-BENCH");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
}
BENCHMARK(BM_SaveOrder200Lines)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ComputeStatistics("median", Median);

// The raw baseline: 200 TempSheet rows inserted and committed by the account set's writer with a full
// flush, nothing else.
void BM_Raw200TempSheetRowsCommitted(benchmark::State& state)
{
    auto& f = fixture();
    testing_support::RawWriter writer(*f.server.app().accounts().find("shop"),
                                      {"insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, Provide_id, W_Name, Date_Time, "
                                       "Temp_DateTime) values (?, 44, 0, ?, 2, 12.5, 1, 'K0001', '主仓库', '2026-12-15 10:00', "
                                       "'2026-12-15 10:00:00')"});
    static int order = 0;
    auto writeOne = [&] {
        writer.write([&](testing_support::RawStatementSet& st) {
            const std::string document = "RAW" + std::to_string(order);
            for (int i = 0; i < 200; ++i) {
                char id[16];
                std::snprintf(id, sizeof id, "P%05d", (order * 13 + i * 7) % kProducts + 1);
                st[0].run(document, id);
            }
        });
        ++order;
    };
    writeOne();
    for (auto _ : state) writeOne();
}
BENCHMARK(BM_Raw200TempSheetRowsCommitted)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ComputeStatistics("median", Median);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] {
        fixture().orders.reset();
        fixture().temporary.reset();
    });
}
