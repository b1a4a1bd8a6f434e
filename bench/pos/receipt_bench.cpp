// The raw receipt of a 50-line till sale of a member with counted-service items, on the till's local
// file (SQLCipher, offline mode):
//   BM_RawReceiptStatements the receipt's four statements (the sale's row, its lines, the member, the
//                           counted items) prepared once on the connection the till reads them on, and
//                           run with every column read as its type holds it: the baseline;
//   BM_ReceiptBytes         the raw receipt's bytes built from the rows already read (SaleReceiptBytes);
//   BM_ReceiptWithQueries   the rows read through the dual-mode gateway into their data sets, then the
//                           bytes: what PrintXP does before it hands the bytes to the printer.
// Goals: the bytes under 1 ms, with their local queries under 5 ms. Each runs 5 repetitions.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_pos_receipt_bench
//   taskset -c 4-7 build-rel/bin/bench_pos_receipt_bench --benchmark_report_aggregates_only=true
#include "common/settings/program_folder.h"
#include "pos/dm.h"
#include "pos/print/sale_receipt.h"
#include "pos/till_globals.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/table_copy.h"
#include "support/screen_bench_main.h"
#include "support/warm_baseline.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const QString kReceiptSale = QStringLiteral("LS2026121601-T9-5001");

class ReceiptFixture {
public:
    ReceiptFixture()
    {
        SetProgramFolderForTests(folder.path());
        dm = std::make_unique<TDM>();
        QString message;
        dm->Local.Conn_ClientADO(message);
        server::store::Database& local = dm->Local.Db();
        {
            server::store::Database shape(folder.filePath(QStringLiteral("shape.db")).toStdString());
            server::store::applyMigrations(shape);
            testing_support::copyTableShapes(shape, local, {"PartBasic", "Member", "M_JckjfMx"});
        }
        server::store::Transaction tx(local);
        local.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) insert into PartBasic (P_ID, P_Name, "
                   "P_Unit, P_Tm, P_RetailPrice, P_Member_Price) select printf('P%05d', i), '婴儿用品' || i, '个', printf('69%011d', i), "
                   "10 + i % 90, 9 + i % 90 from n");
        local.exec("insert into PJ_CK (id, Dj_zt, U_Name, Personnel_Name, Date_Time, W_Name, ys_je, ss_je, FK_Xj, jf, C_id, C_Name) "
                   "values ('" + kReceiptSale.toStdString() + "', 1, 'admin', '王芳', '2026-12-16 10:00:00', '主仓库', 2475, 2475, 2475, 24, "
                   "'M1', '李娜')");
        local.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) insert into StockChange (id, Zt, P_ID, Dj, "
                   "dzl, Sl, T_P_Unit, T_P_Tm, bz) select '" + kReceiptSale.toStdString() + "', 4, printf('P%05d', i * 37), 10 + i % 90, 1, "
                   "1 + i % 3, '个', printf('69%011d', i * 37), '销售;' from n");
        local.exec("insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume) values ('M1', '李娜', '普通会员', 320, 88.5, 1520)");
        local.exec("insert into M_JckjfMx (id, Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values (1, 1, 'P00001', 'M1', 10, 7), (2, 1, 'P00002', 'M1', 5, 2)");
        tx.commit();
        SetNetMode(kNetOffline);
        settings.bt1 = QStringLiteral("澜岳母婴");
        settings.bt2 = QStringLiteral("欢迎光临");
        settings.jz1 = QStringLiteral("谢谢惠顾");
        settings.kh = 4;
    }
    ~ReceiptFixture()
    {
        SetNetMode(kNetOnline);
        dm.reset();
        SetProgramFolderForTests(QString());
    }

    QTemporaryDir folder;
    std::unique_ptr<TDM> dm;
    TReceiptSettings settings;
};

ReceiptFixture& Receipt()
{
    static ReceiptFixture fixture;
    return fixture;
}

void BM_RawReceiptStatements(benchmark::State& state)
{
    sqlite3* db = Receipt().dm->Local.Db().handle();
    const std::string id = kReceiptSale.toStdString();
    const char* const texts[] = {
        "select Personnel_Name,U_Name,ys_je,ss_je,yh_je,FK_Xj,FK_czk,FK_xyk,FK_djq,FK_jf,jf,C_id,FK_Zfb,FK_Wx,FK_Qt1,FK_Qt2,ZfbWx_ID,"
        "Date_Time,W_Name,C_Name,InvoiceNO from PJ_CK where id=?1",
        "select StockChange.P_ID,P_Name,dj,dj*dzl as zhj,sl,dzl,dj*sl*dzl as zje,P_Member_Price,P_RetailPrice,T_P_Unit,T_P_Tm,P_Type,"
        "P_Brand,StockChange.bz from StockChange,PartBasic where StockChange.P_ID=PartBasic.P_ID and StockChange.id=?1",
        "select M_ID,M_Name,M_Consume,M_Money,M_Integral,M_Tel,M_Address,M_Type from Member where M_ID='M1'",
        "select p_name,kycs,sycs from M_JckjfMx,PartBasic where M_JckjfMx.P_id=PartBasic.P_id and M_ID='M1' and sycs>0"};
    std::vector<sqlite3_stmt*> statements;
    for (const char* text : texts) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, text, -1, &st, nullptr);
        statements.push_back(st);
    }
    for (auto _ : state) {
        int rows = 0;
        for (sqlite3_stmt* st : statements) {
            sqlite3_reset(st);
            if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_text(st, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
            rows += testing_support::StepToEndByType(st);
        }
        if (rows != 54) state.SkipWithError("the receipt's rows are not all there");
    }
    for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
}
BENCHMARK(BM_RawReceiptStatements)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ReceiptBytes(benchmark::State& state)
{
    TSaleReceiptData data;
    ReadSaleReceipt(kReceiptSale, data);
    const QDateTime at = QDateTime::currentDateTime();
    for (auto _ : state) {
        const QByteArray bytes = SaleReceiptBytes(kReceiptSale, data, Receipt().settings, engine::Money(), {}, at);
        if (bytes.size() < 3000) state.SkipWithError("the receipt is incomplete");
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_ReceiptBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ReceiptWithQueries(benchmark::State& state)
{
    Receipt();
    const QDateTime at = QDateTime::currentDateTime();
    for (auto _ : state) {
        TSaleReceiptData data;
        ReadSaleReceipt(kReceiptSale, data);
        const QByteArray bytes = SaleReceiptBytes(kReceiptSale, data, Receipt().settings, engine::Money(), {}, at);
        if (data.lines.RecordCount() != 50) state.SkipWithError("the lines are not all there");
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_ReceiptWithQueries)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
