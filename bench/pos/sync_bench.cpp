// The till's exchange with the server on loopback, on its SQLCipher file:
//   BM_RawDownloadStatements  the statements a download of 20,000 products, 200,000 members and their
//                             stock needs at least: each table read on the server's file and written into
//                             the local file with one insert prepared once, in one transaction a table:
//                             the baseline of BM_Download;
//   BM_Download               Update_Client for every table, through the server's methods on loopback
//                             (rows in the framed packet form), with the schema script and the indexes;
//   BM_RawUploadStatements    per sale of 1,000 (two lines each) the local reads and the server's writes
//                             (key look-up, ledger row, movements, stock, key), prepared once, one
//                             write of the account set's writer a sale: the baseline of BM_Upload;
//   BM_Upload                 UploadPendingSales of 1,000 sales made offline, each new to the server;
//   BM_RawRepeatStatements    per sale the local reads, the server's key look-up and the local mark;
//   BM_RepeatedUpload         the same 1,000 sales sent again: each answered with its first number.
// Goals: the download under 5 s, the upload under 3 s, the repeated upload under 1 s.
// Release, CPUs 2-3 of an otherwise quiet machine, median of five: raw download 1.73 s, download 3.02 s;
// raw upload 1.08 s, upload 2.50 s; raw repeat 0.19 s, repeated upload 0.82 s.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_pos_sync_bench
//   build-rel/bin/bench_pos_sync_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "pos/dm.h"
#include "pos/local/data_download.h"
#include "pos/local/local_schema.h"
#include "pos/local/sale_upload.h"
#include "pos/till_globals.h"
#include "server/store/account_sets.h"
#include "support/checkout_shop.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kProducts = 20000;
constexpr int kMembers = 200000;
constexpr int kSales = 1000;

// A server with 20,000 products in stock and 200,000 members; the till logged in online.
struct Shop {
    testing_support::TestServer server;
    QTemporaryDir folder;
    std::unique_ptr<TDM> dm;
    int round = 0;

    Shop()
    {
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            testing_support::fillCheckoutShop(db, kProducts);
            db.exec("with recursive n(i) as (select 2 union all select i + 1 from n where i < " + std::to_string(kMembers) +
                    ") insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, zdsj) "
                    "select 'M' || i, '会员' || i, '普通会员', i % 1000, 0, 0, 0 from n");
        });
        SetUiTestMode(true);
        SetProgramFolderForTests(folder.path());
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        ini.WriteString("POS", "Till_ID", QStringLiteral("B1"));
        ini.WriteInteger("user", "SoftVer", 2);
        GetGUID();
        Client_Database = QStringLiteral("shop");
        dm = std::make_unique<TDM>();
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            db.exec("insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
        });
        SetNetMode(kNetOnline);
        QString message;
        dm->Local.Conn_ClientADO(message);
    }
    ~Shop()
    {
        dm.reset();
        Server.reset();
        Con1().Close();
        SetProgramFolderForTests(QString());
    }

    // 1,000 sales as the offline checkout leaves them, each with a key the server has not seen, made
    // today (the server takes no sale from before the account set was made).
    void MakeOfflineSales()
    {
        server::store::Database& db = dm->Local.Db();
        Update_Client_Database(db);
        db.exec("delete from PJ_CK; delete from StockChange; delete from PostedDocumentKey");
        const std::string r = std::to_string(++round);
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kSales) +
                ") insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, Personnel_Name, bz, dj_zt, Settlement, SS, "
                "sm, FK_xj, U_Name, jf, XS_CB, POSXS_ZT, Chain_ID) select 'LS2026121501-B1-' || (5000 + i), datetime('now', 'localtime'), '', '', "
                "'主仓库', 25, 25, 0, '', 'POS销售', 1, '现金', 25, 'POS销售:[现金:25;]', 25, 'admin', 0, 10, 0, '01' from n");
        db.exec("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, Cb, Date_Time, U_Name, W_Name, bz, Settlement, KC_sl, T_P_Unit, "
                "T_SL, Unit_SL, Chain_ID, dzl, yj, sptj) select p.id, 4, 'POS销售', printf('P%05d', (k.k * 7919 + cast(substr(p.id, 17) "
                "as integer)) % 20000 + 1), 12.5, 1, 5, p.Date_Time, 'admin', '主仓库', ';', '现金', 0, '个', 1, 1, '01', 1, 12.5, 0 "
                "from PJ_CK p, (select 1 k union all select 2) k");
        db.exec("insert into PostedDocumentKey (Doc_Key, Method, Doc_ID, Posted_At) select 'Save_HyXs/bench-" + r +
                "-' || id, 'Save_HyXs', id, Date_Time from PJ_CK");
    }
};

Shop& TheShop()
{
    static Shop shop;
    return shop;
}

class Raw {
public:
    explicit Raw(sqlite3* db) : db_(db) {}
    ~Raw()
    {
        for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    }
    // The statement of a text that outlives this object (a literal), prepared the first time.
    sqlite3_stmt* at(const char* sql)
    {
        sqlite3_stmt*& st = prepared_[sql];
        if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
            // The local file has its tables once the download ran: a filter that leaves it out cannot time this.
            std::fprintf(stderr, "the raw statement failed (%s): %s\nrun the whole program; its benchmarks build on one another\n",
                         sqlite3_errmsg(db_), sql);
            std::exit(2);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    // Runs the statement to its end, reading every column as its type holds it.
    static int drain(sqlite3_stmt* st) { return testing_support::StepToEndByType(st); }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> prepared_;
};

void bindText(sqlite3_stmt* st, int i, const std::string& v) { sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }

// --- the download ---------------------------------------------------------------------------------------

void CopyRaw(sqlite3* from, sqlite3* to, const char* table)
{
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(from, (std::string("select * from ") + table).c_str(), -1, &read, nullptr);
    const int columns = sqlite3_column_count(read);
    std::string names, marks;
    for (int c = 0; c < columns; ++c) {
        if (c) names += ','; // appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string
        names += sqlite3_column_name(read, c);
        marks += c ? ",?" : "?";
    }
    sqlite3_exec(to, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_exec(to, (std::string("delete from ") + table).c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(to, (std::string("insert into ") + table + "(" + names + ") values(" + marks + ")").c_str(), -1, &write, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    sqlite3_exec(to, "commit", nullptr, nullptr, nullptr);
    sqlite3_finalize(write);
    sqlite3_finalize(read);
}

void BM_RawDownloadStatements(benchmark::State& state)
{
    Shop& shop = TheShop();
    TUpdate_Client everything;
    QPlainTextEdit* none = nullptr;
    Update_Client(everything, none, nullptr); // the local tables exist, as the raw copy expects
    auto source = shop.server.app().accounts().find("shop")->connect();
    for (auto _ : state)
        for (const char* table : {"PartBasic", "Stock", "Member"}) CopyRaw(source->handle(), shop.dm->Local.Db().handle(), table);
}
BENCHMARK(BM_RawDownloadStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Download(benchmark::State& state)
{
    TheShop();
    for (auto _ : state) {
        if (Update_Client(TUpdate_Client{}, nullptr, nullptr) == TDownloadResult::Failed) state.SkipWithError("download failed");
    }
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- the upload -----------------------------------------------------------------------------------------

// The pending sales' numbers, then per sale its key and its lines (the products named), as the
// upload reads them.
std::vector<std::string> PendingIds(Raw& local)
{
    sqlite3_stmt* sales = local.at("select * from pj_ck where POSXS_ZT=0 order by Date_Time, id");
    std::vector<std::string> ids;
    while (sqlite3_step(sales) == SQLITE_ROW) ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(sales, 0)));
    return ids;
}
std::vector<std::string> ReadSale(Raw& local, const std::string& id)
{
    sqlite3_stmt* key = local.at("select Doc_Key from PostedDocumentKey where Doc_ID = ?");
    bindText(key, 1, id);
    Raw::drain(key);
    sqlite3_stmt* lines = local.at("select s.*, p.P_Unit from StockChange s left join PartBasic p on p.P_ID = s.P_ID where s.id = ?");
    bindText(lines, 1, id);
    std::vector<std::string> products;
    while (sqlite3_step(lines) == SQLITE_ROW) {
        products.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(lines, 4)));
        testing_support::ReadRowByType(lines);
    }
    return products;
}
void MarkRaw(Raw& local, const std::string& number, const std::string& id)
{
    sqlite3_stmt* mark = local.at("update pj_ck set POSXS_ZT=1, Server_ID=? where id=?");
    bindText(mark, 1, number);
    bindText(mark, 2, id);
    Raw::drain(mark);
}

void BM_RawUploadStatements(benchmark::State& state)
{
    Shop& shop = TheShop();
    // The server's side of each sale as one write of the account set's writer, flushed as a posting's.
    testing_support::RawWriter remote(
        *shop.server.app().accounts().find("shop"),
        {"select Doc_ID from PostedDocumentKey where Doc_Key = ?",
         "update Stock set Part_SL = Part_SL - 1 where P_ID = ? and W_Name = '主仓库'",
         "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, Cb, Date_Time, U_Name, Settlement, bz, Chain_ID) values "
         "(?, 4, 'POS销售', ?, '主仓库', 12.5, 1, 1, 1, 5, '2026-12-15 10:00:00', 'admin', '现金', ';', '01')",
         "insert into PJ_CK (id, Date_Time, W_Name, YS_je, SS_je, bz, Dj_zt, Settlement, SS, sm, FK_xj, U_Name, XS_CB, POSXS_ZT, Chain_ID) "
         "values (?, '2026-12-15 10:00:00', '主仓库', 25, 25, 'POS销售', 1, '现金', 25, 'POS销售:[现金:25;]', 25, 'admin', 10, 0, '01')",
         "insert into PostedDocumentKey (Doc_Key, Method, Doc_ID, Posted_At) values (?, 'Save_HyXs', ?, '2026-12-15 10:00:00')"});
    Raw local(shop.dm->Local.Db().handle());
    local.exec("pragma synchronous=normal"); // the upload's marks are not flushed one by one either
    auto upload = [&] {
        const std::string r = "raw-" + std::to_string(shop.round) + "-";
        for (const std::string& id : PendingIds(local)) {
            const std::vector<std::string> products = ReadSale(local, id);
            const std::string number = r + id, key = "Save_HyXs/" + number;
            remote.write([&](testing_support::RawStatementSet& st) {
                st[0].run(key);
                for (const std::string& product : products) {
                    st[1].run(product);
                    st[2].run(number, product);
                }
                st[3].run(number);
                st[4].run(key, number);
            });
            MarkRaw(local, number, id);
        }
    };
    shop.MakeOfflineSales();
    upload(); // warms both connections
    for (auto _ : state) {
        state.PauseTiming();
        shop.MakeOfflineSales();
        state.ResumeTiming();
        upload();
    }
    local.exec("pragma synchronous=full");
}
BENCHMARK(BM_RawUploadStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Upload(benchmark::State& state)
{
    Shop& shop = TheShop();
    for (auto _ : state) {
        state.PauseTiming();
        shop.MakeOfflineSales();
        state.ResumeTiming();
        if (UploadPendingSales(nullptr, nullptr) != kSales) state.SkipWithError("not every sale went up");
    }
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RawRepeatStatements(benchmark::State& state)
{
    Shop& shop = TheShop();
    // The server's look-up on a pooled connection of the account set, as its calls read.
    auto target = shop.server.app().accounts().find("shop")->connect();
    Raw local(shop.dm->Local.Db().handle()), remote(target->handle());
    local.exec("pragma synchronous=normal");
    auto repeat = [&] {
        for (const std::string& id : PendingIds(local)) {
            ReadSale(local, id);
            sqlite3_stmt* seen = remote.at("select Doc_ID from PostedDocumentKey where Doc_Key = ?");
            bindText(seen, 1, "Save_HyXs/" + id);
            Raw::drain(seen);
            MarkRaw(local, id, id);
        }
    };
    shop.dm->Local.Db().exec("update PJ_CK set POSXS_ZT = 0");
    repeat(); // warms both connections
    for (auto _ : state) {
        state.PauseTiming();
        shop.dm->Local.Db().exec("update PJ_CK set POSXS_ZT = 0");
        state.ResumeTiming();
        repeat();
    }
    local.exec("pragma synchronous=full");
}
BENCHMARK(BM_RawRepeatStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RepeatedUpload(benchmark::State& state)
{
    Shop& shop = TheShop();
    for (auto _ : state) {
        state.PauseTiming();
        shop.dm->Local.Db().exec("update PJ_CK set POSXS_ZT = 0");
        state.ResumeTiming();
        if (UploadPendingSales(nullptr, nullptr) != kSales) state.SkipWithError("not every sale was answered");
    }
}
BENCHMARK(BM_RepeatedUpload)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] {});
}
