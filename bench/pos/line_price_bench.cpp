// The price rule for one line, offline, on the till's local file (SQLCipher) with 1,000 active
// promotions (Part_Money rows with special prices in every date mode) and 100 member types (a
// Member_dzl rate for every type on every promoted product, 100,000 rows; the rule reads no other table):
//   BM_RawPriceQueries   the rule's two statements, prepared once and bound per line, read with the raw
//                        SQLite C API on the same connection: the baseline;
//   BM_LinePriceOffline  GetHyXsJe_Client, the till's offline price, for a member with a type rate;
//   BM_RepriceSale       a 100-line sale on the sales screen re-priced when the member changes;
//   BM_MemberChange      the same sale when the cashier enters another member: the look-up, the
//                        member's box and the re-pricing, as Enter in the member field runs them.
// Arg 1: the tables in the server's shape with its indexes (as the download copies them); arg 0: the
// shape of the local schema script alone, with the indexes the script gives the price tables.
// Goals: under 1 ms a line; a 100-line sale re-priced under 50 ms (100 x the raw statements is its baseline).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release bench_pos_line_price_bench
//   build-release/bin/bench_pos_line_price_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/local/local_schema.h"
#include "pos/member/member_box.h"
#include "pos/till_globals.h"
#include "pos/sale/till_price.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/table_copy.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPromotions = 1000;
constexpr int kMemberTypes = 100;

// Appended rather than concatenated: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
std::string Numbered(std::string prefix, int n) { return prefix.append(std::to_string(n)); }
std::string ProductId(int i) { return Numbered("P", 100000 + i); }
std::string MemberType(int i) { return Numbered("会员类型", i); }

class PriceFixture {
public:
    explicit PriceFixture(bool serverShape)
    {
        SetProgramFolderForTests(folder.path());
        dm = std::make_unique<TDM>();
        QString message;
        if (!dm->Local.Conn_ClientADO(message)) std::fprintf(stderr, "%s\n", qPrintable(message));
        server::store::Database& local = dm->Local.Db();
        if (serverShape) {
            server::store::Database shape(folder.filePath(QStringLiteral("shape.db")).toStdString());
            server::store::applyMigrations(shape);
            testing_support::copyTableShapes(shape, local, {"Part_Money", "Member_dzl", "Member", "Member_Type"});
            for (int t = 0; t < kMemberTypes; ++t) {
                server::store::Statement type(local.handle(), "insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values (?, 0.9, 1)");
                type.bind(1, MemberType(t)).step();
                server::store::Statement member(local.handle(), "insert into Member (M_ID, M_Name, M_Type) values (?, ?, ?)");
                member.bind(1, Numbered("M", 100000 + t)).bind(2, Numbered("会员", t)).bind(3, MemberType(t)).step();
            }
        } else {
            Update_Client_Database(local);
        }
        server::store::Transaction tx(local);
        server::store::Statement rule(local.handle(), "insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, "
                                                      "zsz_zt) values (?, 0.95, 1, 8, 7, ?, '2000-01-01', '2000-01-02', '0000000', ?)");
        server::store::Statement rate(local.handle(), "insert into Member_dzl (hylx, P_ID, dzl) values (?, ?, ?)");
        for (int i = 0; i < kPromotions; ++i) {
            // Date ranges long past and weekday masks without a day: the special price is on but never
            // counts, so every request also reads the member-type rate.
            rule.bind(1, ProductId(i)).bind(2, static_cast<long long>(1 + i % 2)).bind(3, static_cast<long long>(i % 2));
            rule.step();
            rule.reset();
            for (int t = 0; t < kMemberTypes; ++t) {
                rate.bind(1, MemberType(t)).bind(2, ProductId(i)).bind(3, 0.5 + t / 250.0);
                rate.step();
                rate.reset();
            }
        }
        tx.commit();
        SetNetMode(kNetOffline);
    }
    ~PriceFixture()
    {
        SetNetMode(kNetOnline);
        dm.reset();
        SetProgramFolderForTests(QString());
    }

    QTemporaryDir folder;
    std::unique_ptr<TDM> dm;
};

std::unique_ptr<PriceFixture> fixture; // dropped before the application ends
bool shape = false;

// One program folder at a time: the fixture of the other shape is dropped first.
PriceFixture& Fixture(bool serverShape)
{
    if (!fixture || shape != serverShape) {
        fixture.reset();
        fixture = std::make_unique<PriceFixture>(serverShape);
        shape = serverShape;
    }
    return *fixture;
}

engine::pricing::LinePriceRequest Request(int i)
{
    engine::pricing::LinePriceRequest r;
    r.productId = ProductId((i * 7919) % kPromotions);
    r.memberId = "M000001";
    r.retailPrice = engine::Money::fromDouble(10);
    r.memberDiscount = 0.9;
    r.memberPrice = engine::Money::fromDouble(9);
    r.memberType = MemberType(i % kMemberTypes);
    return r;
}

void BM_RawPriceQueries(benchmark::State& state)
{
    sqlite3* db = Fixture(state.range(0) != 0).dm->Local.Db().handle();
    testing_support::RawBoundStatement rule(db, engine::pricing::kPriceRuleSql);
    testing_support::RawBoundStatement rate(db, engine::pricing::kMemberTypeRateSql);
    int i = 0;
    for (auto _ : state) {
        const auto r = Request(i++);
        const int rules = rule.run({r.productId});
        const int rates = rate.run({r.productId, r.memberType});
        if (rules != 1 || rates != 1) state.SkipWithError("the price tables do not hold the product's rows");
    }
}
BENCHMARK(BM_RawPriceQueries)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LinePriceOffline(benchmark::State& state)
{
    TLocalDatabase& local = Fixture(state.range(0) != 0).dm->Local;
    int i = 0;
    for (auto _ : state) {
        engine::pricing::LinePriceAnswer answer;
        if (!GetHyXsJe_Client(local, Request(i++), answer) || answer.special) state.SkipWithError("unexpected price");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_LinePriceOffline)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void FillSale(TForm1& form)
{
    for (int i = 0; i < 100; ++i) {
        form.CDS_Ls.Append();
        form.CDS_Ls.FieldByName(QStringLiteral("P_id")).SetAsString(QString::fromStdString(ProductId(i * 7)));
        form.CDS_Ls.FieldByName(QStringLiteral("T_P_Unit")).SetAsString(QStringLiteral("个"));
        form.CDS_Ls.FieldByName(QStringLiteral("P_Unit")).SetAsString(QStringLiteral("个"));
        form.CDS_Ls.FieldByName(QStringLiteral("P_RetailPrice")).SetAsMoney(engine::Money::fromDouble(10));
        form.CDS_Ls.FieldByName(QStringLiteral("P_Member_Price")).SetAsMoney(engine::Money::fromDouble(9));
        form.CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(2);
        form.CDS_Ls.FieldByName(QStringLiteral("bz")).SetAsString(QStringLiteral("销售"));
        form.CDS_Ls.Post();
    }
}

void BM_RepriceSale(benchmark::State& state)
{
    Fixture(state.range(0) != 0);
    TForm1 form;
    FillSale(form);
    form.hyid = QStringLiteral("M000001");
    form.hyzk = 0.9;
    int i = 0;
    for (auto _ : state) {
        form.hylx = QString::fromStdString(MemberType(i++ % kMemberTypes)); // another member, another type
        if (!form.RepriceLines()) state.SkipWithError("the sale could not be re-priced");
    }
}
BENCHMARK(BM_RepriceSale)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemberChange(benchmark::State& state)
{
    Fixture(true);
    TForm1 form;
    FillSale(form);
    QLineEdit* field = form.MemberBox->Edit_Hy;
    int i = 0;
    for (auto _ : state) {
        const QString member = QString::fromStdString(Numbered("M", 100000 + i++ % kMemberTypes));
        field->setText(member);
        form.SelectMember(field, false);
        if (form.hyid != member) state.SkipWithError("the member was not taken");
    }
}
BENCHMARK(BM_MemberChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv, [] { fixture.reset(); }); }
