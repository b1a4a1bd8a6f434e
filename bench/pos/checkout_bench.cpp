// The till's checkout of a 20-line sale with a member:
//   BM_RawOfflineStatements  the SQLite statements the offline posting runs for it (key and number
//                            look-ups, per line the product, stock, batch, stock update and movement, the
//                            points scheme, the ledger row, the member and its upgrade, the key), prepared
//                            once and run with the raw C API in one transaction on the till's SQLCipher
//                            file: the baseline;
//   BM_OfflineCheckout       SaveXS_Client on the sales screen for the same sale: the posting through the
//                            posting rules, the previous-sale box and the screen's data cleared (its
//                            repaint is not timed);
// The online checkout (the server on plain SQLite, as a shop runs it) is in bench/till_checkout_bench.cpp.
// Goal: the offline checkout within 2x of its raw statements.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release bench_pos_checkout_bench
//   build-release/bin/bench_pos_checkout_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/core/public_globals.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/local/local_schema.h"
#include "pos/sale/sale_lines.h"
#include "pos/till_globals.h"
#include "pos/checkout/till_sale_save.h"
#include "server/store/account_sets.h"
#include "support/table_copy.h"
#include "support/checkout_shop.h"
#include "support/raw_statements.h"
#include "support/test_server.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using engine::Money;

constexpr int kProducts = 2000;
constexpr int kLines = 20;

std::string ProductId(int n) { return QStringLiteral("P%1").arg(n, 5, 10, QLatin1Char('0')).toStdString(); }
int LineProduct(int sale, int line) { return (sale * 31 + line * 97) % kProducts + 1; }

// A server with 2,000 products in stock and a member; the till's local file filled from it as the
// download leaves it, the till offline.
struct Shop {
    testing_support::TestServer server;
    QTemporaryDir folder;
    std::unique_ptr<TDM> dm;

    Shop()
    {
        server.app().accounts().find("shop")->write([](server::store::Database& db) { testing_support::fillCheckoutShop(db, kProducts); });
        SetProgramFolderForTests(folder.path());
        TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("POS", "Till_ID", QStringLiteral("B1"));
        dm = std::make_unique<TDM>();
        QString message;
        if (!dm->Local.Conn_ClientADO(message)) std::fprintf(stderr, "%s\n", qPrintable(message));
        auto source = server.app().accounts().find("shop")->connect();
        testing_support::copyTables(*source, dm->Local.Db(),
                                    {"PartBasic", "Stock", "Member", "Member_Type", "Member_JF", "Part_Class", "WareBasic"});
        Update_Client_Database(dm->Local.Db());
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Posqx = QString(9, QLatin1Char('1'));
        Fkc = false;
        P_MinimumPrice_TS = false;
        SetNetMode(kNetOffline);
    }
    ~Shop()
    {
        SetNetMode(kNetOnline);
        dm.reset();
        SetProgramFolderForTests(QString());
    }
};

Shop& TheShop()
{
    static Shop shop;
    return shop;
}

// --- offline ------------------------------------------------------------------------------------------

using RawStatements = testing_support::RawStatements;

void BM_RawOfflineStatements(benchmark::State& state)
{
    RawStatements raw(TheShop().dm->Local.Db().handle());
    static int sale = 0;
    const std::string ware = "主仓库", member = "M1", now = "2026-12-15 11:00:00";
    for (auto _ : state) {
        const std::string number = "RAW-" + std::to_string(sale), key = "raw-key-" + std::to_string(sale);
        raw.exec("begin immediate");
        raw.run("select Doc_ID from PostedDocumentKey where Doc_Key = ?", key);
        raw.run("select coalesce(max(cast(substr(id, length(?1) + 1) as integer)), 5000) from PJ_CK where id > ?1 and id < ?2 "
                "and substr(id, 1, length(?1)) = ?1",
                std::string("RAW-"), std::string("RAW-~"));
        raw.run("select Doc_ID from PostedDocumentKey where Doc_Key = ?", key);
        raw.run("select 1 from WareBasic where W_Name = ?", ware);
        raw.run("select jf_zt, jf_je, jf_jf, jf_Double_zt, rq1, rq2, rq3, jf_Double_sr, jf_Double_sl, jfxf, jf_tjsp from Member_JF limit 1");
        raw.run("select M_Money, M_Integral from Member where M_ID = ?", member);
        raw.run("select 1 from PJ_CK where id = ?", number);
        for (int line = 0; line < kLines; ++line) {
            const std::string product = ProductId(LineProduct(sale, line));
            raw.run("select P_Name, P_Unit, P_A_Unit, Unit_Connec, Kc_SP, tc, Tc_Money from PartBasic where P_ID = ?", product);
            raw.run("select id, Part_SL, Part_CB from Stock where P_ID = ? and W_Name = ?", product, ware);
            raw.run("select Auto_ID, T_SL from StockChange where P_ID = ? and W_Name = ? and Useful_Life <> ? and Useful_Life <> '' "
                    "and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) order by Useful_Life, Auto_ID limit 8",
                    product, ware, std::string());
            raw.run("update Stock set Part_SL = Part_SL - 1, Part_CB = 5, xssl = coalesce(xssl, 0) + 1 where P_ID = ? and W_Name = ?", product,
                    ware);
            raw.run("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, w_name_kcdb, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, "
                    "T_P_Tm, Useful_Life, Date_Time, jrrq, U_Name, Personnel_Name, DW_ID, DW_Name, Settlement, InvoiceNO, bz, Chain_ID, "
                    "tcje, yj, sptj) values (?, 4, 'POS销售', ?, ?, '', 12.5, 1, 1, 1, 0, 5, 100, '个', '', '', ?, ?, 'admin', '', ?, "
                    "'李娜', '现金', '', ';', '01', 0, 12.5, 0)",
                    number, product, ware, now, now, member);
        }
        raw.run("select jf_zt, jf_je, jf_jf, jf_Double_zt, rq1, rq2, rq3, jf_Double_sr, jf_Double_sl, jfxf, jf_tjsp from Member_JF limit 1");
        raw.run("select t.M_T_Jf from Member m, Member_Type t where m.M_ID = ? and t.M_T_Name = m.M_Type", member);
        raw.run("insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, bz, Dj_zt, Settlement, SS, sm, FK_xj, U_Name, "
                "jf, XS_CB, POSXS_ZT, Chain_ID, yfk_je) values (?, ?, ?, '李娜', ?, 250, 250, 0, 'POS销售', 1, '现金', 250, "
                "'POS销售:[现金:250;]', 250, 'admin', 25, 100, 0, '01', 0)",
                number, now, member, ware);
        raw.run("update Member set M_Integral = M_Integral + 25, M_Money = M_Money - 0, M_Consume = M_Consume + 250, End_Rq = ? "
                "where M_ID = ?",
                now, member);
        raw.run("select M_Consume from Member where M_ID = ? and zdsj <> 0", member);
        raw.run("select M_T_Name, sx, xx from Member_Type order by id");
        raw.run("update Member set M_Type = ? where M_ID = ?", std::string("普通会员"), member);
        raw.run("insert into PostedDocumentKey (Doc_Key, Method, Doc_ID, Posted_At) values (?, 'Save_HyXs', ?, ?)", key, number, now);
        raw.exec("commit");
        ++sale;
    }
}
BENCHMARK(BM_RawOfflineStatements)->Unit(benchmark::kMillisecond);

void FillSale(TForm1& form, int sale)
{
    auto f = [&form](const char* name) { return form.CDS_Ls.FieldByName(QString::fromLatin1(name)); };
    for (int line = 0; line < kLines; ++line) {
        form.CDS_Ls.Append();
        f("P_id").SetAsString(QString::fromStdString(ProductId(LineProduct(sale, line))));
        f("p_name").SetAsString(QStringLiteral("商品"));
        f("T_P_Unit").SetAsString(QStringLiteral("个"));
        f("P_Unit").SetAsString(QStringLiteral("个"));
        f("dj").SetAsMoney(Money::fromDouble(12.5));
        f("zhj").SetAsMoney(Money::fromDouble(12.5));
        f("DZL").SetAsFloat(1);
        f("sl").SetAsFloat(1);
        f("zje").SetAsMoney(Money::fromDouble(12.5));
        form.CDS_Ls.Post();
    }
    form.hyid = QStringLiteral("M1");
    form.hymc = QStringLiteral("李娜");
}

TJZ CashRecord()
{
    TJZ r;
    r.ysje = r.ssje = r.xj = r.zl = Money::fromDouble(kLines * 12.5);
    r.Fkfs = QStringLiteral("现金");
    return r;
}

void BM_OfflineCheckout(benchmark::State& state)
{
    TheShop();
    TForm1 form;
    form.AdvComboBox_ck->addItem(QStringLiteral("主仓库"));
    form.AdvComboBox_ck->setCurrentIndex(0);
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    static int sale = 0;
    const TJZ record = CashRecord();
    for (auto _ : state) {
        state.PauseTiming();
        FillSale(form, sale++);
        QApplication::processEvents();
        state.ResumeTiming();
        if (!SaveXS_Client(form, record)) state.SkipWithError("the offline posting failed");
        state.PauseTiming();
        QApplication::processEvents(); // the repaint of the emptied screen is the scan benchmark's share
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineCheckout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
