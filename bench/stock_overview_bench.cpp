// The stock screens end to end through the real server and proxy on a large shop: 10,000 products in
// 20 warehouses (200,000 stock rows) and 2,000,000 stock movements over two years, 50,000 of them of
// one product, with batches that expire over the coming year.
//   StockTab:        the overview's first tab for all warehouses (goal: under 1 s).
//   WarehouseTab:    the per-warehouse table with its 20 x 5 columns (goal: under 2 s).
//   ProductLedger:   the ledger of the product with 50,000 movements over two years (goal: under 500 ms).
//   ExpiryQuery:     the batches of all warehouses expiring within 30 days (goal: under 500 ms).
// Each measured run is the screen's own query (statement built, sent, answered, loaded into the data
// set, the grid repainted). The baseline of each is its statement alone, prepared once on the account
// set's file and stepped to its end with every column read. The plan of each statement is printed.
#include "backoffice/core/dm.h"
#include "backoffice/stock/f_kc_mx.h"
#include "backoffice/stock/f_kc_stock.h"
#include "backoffice/stock/f_kc_yxq.h"
#include "backoffice/stock/stock_sql.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <memory>

namespace server::store {
void addStockIndexMigrations(std::vector<Migration>& out); // server/store/schema/stock_index_migrations.cpp
}

namespace {

constexpr int kProducts = 10000;
constexpr int kWarehouses = 20;
constexpr int kMovements = 2000000;
constexpr int kLedgerRows = 50000; // of product 00001
constexpr int kDays = 730;
constexpr int kExpiryDays = 30;

QStringList BenchWarehouses()
{
    QStringList out;
    for (int w = 1; w <= kWarehouses; ++w) out << QStringLiteral("W%1").arg(w, 2, 10, QLatin1Char('0'));
    return out;
}

void fillShop(server::store::Database& db)
{
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kWarehouses) + ")"
            " insert into WareBasic (W_Name) select printf('W%02d', i) from n");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) + ")"
            " insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_A_Unit, Unit_Connec, P_Specifications, P_Tm, P_Type, P_Brand,"
            " P_RetailPrice) select printf('%05d', i), '商品' || i, 'SP' || i, '个', '箱', case when i % 3 = 0 then 12 else 0 end,"
            " printf('%08d', 2 + i % 10), '69' || printf('%011d', i), '规格' || (i % 7), '型号' || (i % 13), 20 + i % 50 from n");
    db.exec("with recursive w(j) as (select 1 union all select j + 1 from w where j < " + std::to_string(kWarehouses) + ")"
            " insert into Stock (P_ID, W_Name, Part_SL, Part_CB, xssl) select P_ID, printf('W%02d', j), 5 + (rowid + j) % 50,"
            " 10 + (rowid * j) % 90, rowid % 7 from PartBasic, w");
}

// Kinds: 60% sales, 20% receipts, the rest spread over the other kinds; the first 50,000 rows are
// product 00001's, the others spread by multiplicative hashing; a receipt in 50 carries a batch.
// Rows `from` to `to` - 1 in one statement, so that each stays well inside the server's time limit.
void fillMovements(server::store::Database& db, int from, int to)
{
    db.exec("with recursive n(i) as (select " + std::to_string(from) + " union all select i + 1 from n where i < " + std::to_string(to - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Unit_SL, T_SL, Dj, dzl, Cb, KC_sl, Useful_Life)"
            " select 'D' || (i / 5), z, p, printf('W%02d', 1 + i % " + std::to_string(kWarehouses) + "),"
            "  date('now', '-' || ((i * 104729) % " + std::to_string(kDays) + ") || ' days') || ' 10:00:00',"
            "  1 + i % 5, 1 + i % 5, case when z = 2 and i % 50 = 6 then 1 + i % 5 else 0 end, 10 + i % 40, 1, 9, i % 100,"
            "  case when z = 2 and i % 50 = 6 then date('now', '+' || (i % 365) || ' days') else '' end"
            " from (select i, case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end as z,"
            "  case when i < " + std::to_string(kLedgerRows) + " then '00001' else printf('%05d', 1 + (i * 7919) % " +
            std::to_string(kProducts) + ") end as p from n)");
}

// The day totals as the rebuild leaves them (only the ledger's last day open), not the backlog of open
// days the chunks' writes leave, which a shop's postings close a few rows a write.
void finishShop(server::store::Database& db)
{
    server::store::withTotalsRefilledAfter(db, [](server::store::Database&) {});
    std::vector<server::store::Migration> indexes;
    server::store::addStockIndexMigrations(indexes);
    for (const auto& m : indexes) db.exec(m.sql);
}

struct Shop {
    testing_support::TestServer server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_KC_Stock> overview;
    std::unique_ptr<TF_KC_MX> ledger;
    std::unique_ptr<TF_KC_Yxq> expiry;

    Shop()
    {
        auto* shopSet = server.app().accounts().find("shop");
        shopSet->write(fillShop);
        constexpr int kChunk = 100000;
        for (int from = 0; from < kMovements; from += kChunk)
            shopSet->write([from](server::store::Database& db) { fillMovements(db, from, std::min(from + kChunk, kMovements)); });
        shopSet->write(finishShop);
        testing_support::CopyTheFillIntoTheFile(*shopSet);
        GetGUID();
        dm = std::make_unique<TDM>();
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        Client_Database = QStringLiteral("shop");
        U_Name = QStringLiteral("admin");
        Ware_Name = BenchWarehouses();
        overview = std::make_unique<TF_KC_Stock>();
        overview->resize(1200, 700);
        overview->show();
        ledger = std::make_unique<TF_KC_MX>();
        ledger->OpenFor(QStringLiteral("00001"), 0, QStringLiteral("商品1"), 0);
        ledger->DateTimePicker1->setDate(QDate::currentDate().addDays(-kDays));
        ledger->DateTimePicker2->setDate(QDate::currentDate());
        ledger->resize(1200, 700);
        ledger->show();
        expiry = std::make_unique<TF_KC_Yxq>();
        expiry->AdvEdit1->setValue(kExpiryDays);
        expiry->resize(1200, 700);
        expiry->show();
    }
};

Shop* g_shop = nullptr; // freed before the application ends

Shop& shop()
{
    if (!g_shop) g_shop = new Shop;
    return *g_shop;
}

enum TStockBenchQuery { kStockTab, kWarehouseTab, kProductLedger, kExpiry };

QString QuerySql(int query)
{
    TStockPlace all{QString(), [] {
                        QStringList quoted;
                        for (const QString& w : BenchWarehouses()) quoted << QStringLiteral("'%1'").arg(w);
                        return quoted.join(QLatin1Char(','));
                    }()};
    switch (query) {
    case kStockTab: return StockOverviewSql({all, QString(), QString(), false});
    case kWarehouseTab: return WarehouseStockSql(all, QString());
    case kProductLedger: {
        TLedgerFilter f;
        f.from = QDate::currentDate().addDays(-kDays);
        f.to = QDate::currentDate();
        f.place = all;
        f.product = QStringLiteral("00001");
        return ProductLedgerSql(f);
    }
    default: return ExpirySql(QString(), QDate::currentDate(), kExpiryDays, false);
    }
}

const char* const kQueryNames[] = {"tab 1", "tab 2", "product ledger", "expiry"};

void BM_StockScreenQuery(benchmark::State& state)
{
    Shop& s = shop();
    const int query = static_cast<int>(state.range(0));
    TClientDataSet* data = nullptr;
    for (auto _ : state) {
        switch (query) {
        case kStockTab:
        case kWarehouseTab:
            s.overview->RzPageControl1->setCurrentIndex(query);
            s.overview->Query();
            data = query == kStockTab ? &s.overview->CDS_Kc : &s.overview->CDS_Fb;
            break;
        case kProductLedger:
            s.ledger->Query();
            data = &s.ledger->CDS_Mx;
            break;
        default:
            s.expiry->Query();
            data = &s.expiry->CDS_Yxq;
            break;
        }
        QApplication::processEvents(); // the grid repainted with its new rows
    }
    state.SetLabel(kQueryNames[query]);
    state.counters["rows"] = data ? data->RecordCount() : 0;
}
BENCHMARK(BM_StockScreenQuery)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_StockScreenRawStatement(benchmark::State& state)
{
    Shop& s = shop();
    const int query = static_cast<int>(state.range(0));
    const std::string sql = QuerySql(query).toStdString();
    testing_support::RunRawStatement(state, *s.server.app().accounts().find("shop"), sql, kQueryNames[query]);
    state.SetLabel(kQueryNames[query]);
}
BENCHMARK(BM_StockScreenRawStatement)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] {
        delete g_shop;
        g_shop = nullptr;
    });
}
