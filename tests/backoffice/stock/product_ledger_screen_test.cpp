// The product ledger, its batches and its distribution against the real server: every kind on its
// side with the balance after it, the document type filter, a transfer's two rows, the batches of a
// first-in-first-out product and the sales of today, this month and this year.
#include "backoffice/stock/stock_screen_fixture.h"

#include "backoffice/core/rights.h"
#include "backoffice/stock/f_batch.h"
#include "backoffice/stock/f_kc_fb.h"
#include "backoffice/stock/f_kc_mx.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

using backoffice_testing::StockScreenSession;

// Each test starts with fifteen rows K1 to K15 for P1, one of every kind, and X1 for P2. The tests
// compare whole id lists, so a row added here changes what several of them expect.
class ProductLedger : public StockScreenSession<TF_KC_MX> {
public:
    // The base SetUp comes first because the rows are written through the helpers it prepares. The
    // rows carry the same day without a time, so the date alone cannot give the order K1 to K15
    // that the tests expect.
    void SetUp() override
    {
        StockScreenSession<TF_KC_MX>::SetUp();
        const std::string day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        // One row of every kind, in posting order, with the balance the server wrote after each.
        const std::vector<std::pair<int, double>> rows = {{1, 10},  {2, 5},   {3, -1}, {4, 2},  {5, -1}, {6, -1}, {7, -2},
                                                          {8, 2},   {9, -1},  {10, 1}, {11, -1}, {12, 3}, {13, 1}, {14, -2},
                                                          {15, 4}};
        double balance = 0;
        for (const auto& [kind, sl] : rows) {
            // Kind 15 leaves the balance as it is. Kind 4 is subtracted with its own sign, so a
            // sale of 2 is stored as +2 and takes 2 out; the other kinds take their side from the
            // kind and ignore the stored sign. K5 is stored as -1 yet adds 1, raising 12 to 13.
            balance += kind == 15 ? 0 : (kind == 4 ? -sl : (kind == 1 || kind == 2 || kind == 5 || kind == 8 || kind == 10 || kind == 12 || kind == 13) ? std::abs(sl) : -std::abs(sl));
            // K8 alone lies in 分仓库, which lets a warehouse filter be seen at work. The balance
            // runs on across both warehouses.
            movement("K" + std::to_string(kind), kind, "P1", sl, day, kind == 8 ? "分仓库" : "主仓库", "", 0, 10, balance);
        }
        // The other product has to stay out of every list for P1, and it is the one hit of the
        // text search.
        movement("X1", 4, "P2", 1, day);
    }
};

TEST_F(ProductLedger, PutsEveryKindOnItsSideWithTheBalanceAfterIt)
{
    form->OpenFor(QStringLiteral("P1"), 0, QStringLiteral("婴儿奶粉"), 15);
    EXPECT_TRUE(form->CDS_Mx.IsEmpty()) << "the ledger waits until it is asked";
    EXPECT_EQ(form->Label3->text(), QStringLiteral("商品名称：婴儿奶粉"));
    EXPECT_EQ(form->TextBox->text(), QStringLiteral("P1"));
    form->QueryButton->click();
    EXPECT_EQ(column(form->CDS_Mx, "id"), (QStringList{"K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9", "K10", "K11", "K12", "K13",
                                                      "K14", "K15"}));
    // Incoming quantities stand in rsl and outgoing ones in csl, without a sign, and the other
    // column shows 0. K15 shows 0 in both although its stored quantity is 4, matching a balance
    // that stays at 13.
    EXPECT_EQ(column(form->CDS_Mx, "rsl"), (QStringList{"10", "5", "0", "0", "1", "0", "0", "2", "0", "1", "0", "3", "1", "0", "0"}));
    EXPECT_EQ(column(form->CDS_Mx, "csl"), (QStringList{"0", "0", "1", "2", "0", "1", "2", "0", "1", "0", "1", "0", "0", "2", "0"}));
    EXPECT_EQ(column(form->CDS_Mx, "KC_sl"),
              (QStringList{"10", "15", "14", "12", "13", "12", "10", "12", "11", "12", "11", "14", "15", "13", "13"}));
    // Index 3 is K4: 2 pieces at 10 make 20.
    EXPECT_EQ(column(form->CDS_Mx, "czje").at(3), QStringLiteral("20"));
    // The footer adds up the incoming column: 10 + 5 + 1 + 2 + 1 + 3 + 1 = 23, written with four
    // decimals.
    EXPECT_EQ(form->DBGridEh1->Model()->FooterText(form->DBGridEh1->ColumnOfField(QStringLiteral("rsl"))), QStringLiteral("23.0000"));
    form->resize(1100, 600);
    form->grab().save(QStringLiteral("/tmp/stock-shots/product-ledger.png"));

    // One warehouse: the transfer in to 分仓库 leaves the list.
    choose(form->AdvComboBox1, QStringLiteral("主仓库"));
    EXPECT_FALSE(column(form->CDS_Mx, "id").contains(QStringLiteral("K8")));
    // Viewing a row of a kind without a view does nothing; the receipt's opens its template.
    form->CDS_Mx.SetRecNo(form->CDS_Mx.RecordCount()); // kind 15
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(printed.empty());
    receiptHeader("K2");
    // Record numbers count from one, and K2 is still second because the filter took out K8,
    // further down.
    form->CDS_Mx.SetRecNo(2);
    QTest::keyClick(form.get(), Qt::Key_F4);
    // ASSERT stops the test here when nothing was printed, so the next line never reads an empty
    // list.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("rkd"));
}

// The item is the position in the type box, not the kind. The two agree up to 5; then item 6
// covers kinds 7 and 8, item 7 is kind 9, and items 9 and 10 again cover two kinds each. K6 and
// K15 appear in none of the cases.
struct LedgerTypeCase {
    std::string what;
    int item;
    QStringList ids;
};

class ProductLedgerTypes : public ProductLedger, public ::testing::WithParamInterface<LedgerTypeCase> {};

TEST_P(ProductLedgerTypes, ListOnlyTheirKinds)
{
    // Opening leaves the list empty, so the rows compared below can come only from the change of
    // the box.
    form->OpenFor(QStringLiteral("P1"), 0, QStringLiteral("婴儿奶粉"), 15);
    form->AdvComboBox2->setCurrentIndex(GetParam().item); // a change of the box queries
    EXPECT_EQ(column(form->CDS_Mx, "id"), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProductLedgerTypes,
    ::testing::Values(LedgerTypeCase{"opening stock", 1, {"K1"}}, LedgerTypeCase{"receipts", 2, {"K2"}},
                      LedgerTypeCase{"purchase returns", 3, {"K3"}}, LedgerTypeCase{"sales", 4, {"K4"}},
                      LedgerTypeCase{"sales returns", 5, {"K5"}}, LedgerTypeCase{"transfers both sides", 6, {"K7", "K8"}},
                      LedgerTypeCase{"losses", 7, {"K9"}}, LedgerTypeCase{"overflows", 8, {"K10"}},
                      LedgerTypeCase{"splits whole and parts", 9, {"K11", "K12"}}, LedgerTypeCase{"bundles bundle and parts", 10, {"K13", "K14"}}),
    testing_support::NamedBy<&LedgerTypeCase::what>());

// OpenFor is not called here, so the product is found by the typed text alone and Return starts
// the query.
TEST_F(ProductLedger, AsATabSearchesTheProductByText)
{
    TypeText(form->TextBox, QStringLiteral("湿巾"));
    QTest::keyClick(form->TextBox, Qt::Key_Return);
    EXPECT_EQ(column(form->CDS_Mx, "id"), (QStringList{"X1"}));
    // Pasted unescaped into a statement, the quote would end the literal and the rest would hold
    // for every row. An empty list shows that the text was searched for character by character.
    form->TextBox->setText(QStringLiteral("x' or '1'='1"));
    form->QueryButton->click();
    EXPECT_TRUE(form->CDS_Mx.IsEmpty()) << "typed text is a literal";
}

TEST_F(ProductLedger, BatchesShowWhatIsLeftAndHidePricesWithoutTheCostRight)
{
    // Six pieces came in and 4 are left, which is the t_sl expected of the first batch below.
    movement("RK9", 2, "P1", 6, "2026-01-05", "主仓库", "2027-01-01", 4, 95);
    receiptHeader("RK9");
    for (bool costs : {true, false}) {
        // Both passes use the same rights string with a 0 in position fourteen, so the difference
        // in visible prices comes from the operator's name: admin sees them regardless. The
        // globals are set before the screen is built.
        U_Name = costs ? QStringLiteral("admin") : QStringLiteral("李娜");
        Qx[qxStock] = QStringLiteral("11111111111110111111");
        TF_Batch batches;
        batches.show();
        batches.OpenFor(QStringLiteral("P1"), QStringLiteral("婴儿奶粉"), {QStringLiteral("主仓库"), QStringLiteral("'主仓库'")}, QStringLiteral("主仓库"));
        // The list holds incoming rows of 主仓库. K8 belongs to 分仓库 and is missing, and so is K13,
        // although it raises the balance in the ledger.
        EXPECT_EQ(column(batches.CDS_Batch, "id"), (QStringList{"RK9", "K1", "K2", "K5", "K10", "K12"}));
        EXPECT_EQ(batches.CDS_Batch.FieldByName(QStringLiteral("t_sl")).AsString(), QStringLiteral("4"));
        EXPECT_EQ(batches.DBGridEh1->ColumnVisible(batches.DBGridEh1->ColumnOfField(QStringLiteral("Dj"))), costs);
        EXPECT_EQ(batches.DBGridEh1->ColumnVisible(batches.DBGridEh1->ColumnOfField(QStringLiteral("zje"))), costs);
        QTest::keyClick(&batches, Qt::Key_F4);
    }
    // The rights are global and would reach later tests. They are cleared before the ASSERT, which
    // leaves the function when it fails.
    Qx[qxStock].clear();
    ASSERT_EQ(printed.size(), 2u) << "the receipt of the first batch viewed each time";
    EXPECT_EQ(printed[0].base, QStringLiteral("rkd"));
}

TEST_F(ProductLedger, DistributionCountsTheSalesOfTheDayMonthAndYear)
{
    // The rows of SetUp carry the real current date and would fall in or out of the counted
    // periods depending on when the test runs.
    sql("delete from StockChange");
    const QDate today(2026, 6, 15);
    stock("P1", "主仓库", 20, 100);
    stock("P1", "分仓库", 10, 130);
    stock("P1", "万达仓库", 7, 90); // not one of the operator's warehouses
    // The day nets 2 - 1 = 1, the month adds 3 to make 4, and the year adds 4 to make 8. S5 lies
    // one day before the year and would make it 17. S4 counts although its warehouse is left out
    // of the stock list.
    movement("S1", 4, "P1", 2, "2026-06-15 10:00", "主仓库", "", 0, 150);
    movement("S2", 5, "P1", -1, "2026-06-15 11:00", "主仓库", "", 0, 150);
    movement("S3", 4, "P1", 3, "2026-06-01", "分仓库", "", 0, 150);
    movement("S4", 4, "P1", 4, "2026-01-02", "万达仓库", "", 0, 150);
    movement("S5", 4, "P1", 9, "2025-12-31", "主仓库", "", 0, 150);
    TF_KC_FB fb;
    fb.P_ID = QStringLiteral("P1");
    // The day is passed in, so the three periods do not depend on the clock. The product has to be
    // set before this call.
    fb.OpenDate(today);
    EXPECT_EQ(column(fb.CDS_Kc, "w_name"), (QStringList{"主仓库", "分仓库"}));
    QStringList values;
    // Each period gives quantity, sales and profit: 4 pieces at 150 are 600, less 4 x 8 cost
    // leaves 568. The last two values are the stock, 20 + 10 = 30, and its cost, 20 x 100 + 10 x
    // 130 = 3300.
    for (int r = 0; r < 11; ++r) values << fb.StringGrid1->item(r, 1)->text();
    // Cost 8 a unit on every seeded row.
    EXPECT_EQ(values, (QStringList{"1", "￥150.00", "￥142.00", "4", "￥600.00", "￥568.00", "8", "￥1200.00", "￥1136.00", "30",
                                   "￥3300.00"}));
}

} // namespace
