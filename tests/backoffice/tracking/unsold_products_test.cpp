// The two screens of goods that do not sell, driven as a clerk drives them: the products not sold after
// their last receipt as a table of receipt and sale dates near N days (a sale only before the last
// receipt is listed, two suppliers measured from the later receipt, a product without stock never
// listed), and the slow movers in main units with their ratio, the product text and an operator
// without warehouses.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/tracking/f_s_zxsptj.h"
#include "backoffice/tracking/f_spxsfx.h"
#include "backoffice/reports/ledger_totals.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using backoffice_testing::TrackedFooter;
using backoffice_testing::TrackedRows;
using backoffice_testing::TrackingSession;

struct UnsoldCase {
    const char* name;
    std::string movements; // StockChange rows of P1 (in stock) and P3 (no stock row)
    bool neverSold;        // "进货后一直未销售的商品"
    const char* days;
    QStringList rows;      // p_id|jhrq|xsrq|dwname|kcsl
};

void PrintTo(const UnsoldCase& c, std::ostream* os) { *os << c.name; }

class UnsoldProducts : public TrackingSession<TF_spxsfx>, public ::testing::WithParamInterface<UnsoldCase> {
public:
    void SetUp() override
    {
        TrackingSession<TF_spxsfx>::SetUp();
        // P3 is known as a product but has no Stock row, as the last case needs.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P3', '奶瓶', '个')");
    }
};

TEST_P(UnsoldProducts, ListsTheReceiptsOfProductsThatDidNotSell)
{
    const UnsoldCase& c = GetParam();
    stock(c.movements);
    (c.neverSold ? form->RadioButton2 : form->RadioButton1)->click();
    form->AdvEdit2->setFocus();
    // Selects the number already in the box so that typing replaces it instead of adding digits to
    // it; Return then runs the query.
    QTest::keyClick(form->AdvEdit2, Qt::Key_A, Qt::ControlModifier);
    TypeText(form->AdvEdit2, QString::fromLatin1(c.days));
    QTest::keyClick(form->AdvEdit2, Qt::Key_Return);
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"p_id", "jhrq", "xsrq", "dwname", "kcsl"}), c.rows);
    EXPECT_TRUE(ui.done());
}

// The id and the supplier number are the same for each receipt, so two suppliers differ by name
// only.
std::string UnsoldReceipt(const char* product, const char* supplier, const char* at)
{
    return std::string("('RK', 2, '") + product + "', '主仓库', 'G', '" + supplier + "', 1, 1, '罐', 100, 1, 100, '" + at + "')";
}
std::string UnsoldSale(const char* at) { return std::string("('CK', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 1, '罐', 210, 1, 100, '") + at + "')"; }

const std::string kReceived = UnsoldReceipt("P1", "优贝母婴用品", "2026-12-01 09:00:00");
// %1 takes the sale date, empty when there is none. The stock stays at the seeded 20 because
// stock() writes ledger rows only and leaves the Stock table alone.
const QString kListed = QStringLiteral("P1|2026-12-01 09:00:00|%1|优贝母婴用品|20");

// The days run from the last receipt to the first sale after it, not to today. With 3 days from
// 12-01 09:00 the limit is 12-04 09:00: a sale at that minute still counts as in time, one at
// 09:01 is late. With two suppliers the receipt of 12-01 decides for both rows, so the November
// receipt is listed although a sale followed it after 4 days. The second choice ignores the days,
// and a sale of any date keeps the product off the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsoldProducts,
    ::testing::Values(
        UnsoldCase{"0 days and a sale later on the receipt day is listed", (kReceived + "," + UnsoldSale("2026-12-01 15:00:00")),
                   false, "0", {kListed.arg(QStringLiteral("2026-12-01 15:00:00"))}},
        UnsoldCase{"a sale within the days is not listed", (kReceived + "," + UnsoldSale("2026-12-03 09:00:00")), false, "3", {}},
        UnsoldCase{"a sale exactly the days later is not listed", (kReceived + "," + UnsoldSale("2026-12-04 09:00:00")), false,
                   "3", {}},
        UnsoldCase{"a sale a minute past the days is listed", (kReceived + "," + UnsoldSale("2026-12-04 09:01:00")), false, "3",
                   {kListed.arg(QStringLiteral("2026-12-04 09:01:00"))}},
        UnsoldCase{"a sale within the days counts though a later one came", (kReceived + "," + UnsoldSale("2026-12-09 09:00:00") +
                    "," + UnsoldSale("2026-12-02 09:00:00")), false, "3", {}},
        UnsoldCase{"a sale only before the last receipt is listed", (UnsoldSale("2026-11-20 10:00:00") + "," + kReceived), false,
                   "30", {kListed.arg(QStringLiteral("2026-11-20 10:00:00"))}},
        UnsoldCase{"never sold is listed with no sale date", kReceived, false, "5", {kListed.arg(QString())}},
        UnsoldCase{"two suppliers measured from the later receipt",
                   (UnsoldReceipt("P1", "优贝母婴用品", "2026-11-01 09:00:00") + "," + UnsoldSale("2026-11-05 09:00:00") + "," +
                    UnsoldReceipt("P1", "乐乐玩具", "2026-12-01 09:00:00")),
                   false, "10",
                   {QStringLiteral("P1|2026-12-01 09:00:00|2026-11-05 09:00:00|乐乐玩具|20"),
                    QStringLiteral("P1|2026-11-01 09:00:00|2026-11-05 09:00:00|优贝母婴用品|20")}},
        UnsoldCase{"never sold by the second choice", kReceived, true, "0", {kListed.arg(QString())}},
        UnsoldCase{"an old sale is a sale for the second choice", (UnsoldSale("2026-11-20 10:00:00") + "," + kReceived), true,
                   "0", {}},
        UnsoldCase{"a product without stock is never listed", UnsoldReceipt("P3", "优贝母婴用品", "2026-12-01 09:00:00"), false,
                   "5", {}}),
    testing_support::NamedBy<&UnsoldCase::name>());

// --- slow movers -------------------------------------------------------------------------------------

class SlowMovers : public TrackingSession<TF_s_zxsptj> {
public:
    // The second warehouse is not one of the operator's, so its stock of 7 and its receipt of 100
    // must show up in no figure. P3 and P4 have no stock, and only P4 has a movement.
    void SetUp() override
    {
        TrackingSession<TF_s_zxsptj>::SetUp();
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_NameShort) values ('P3', '奶瓶', '个', 'np'), ('P4', '奶瓶刷', '个', 'npsh')");
        sql("insert into WareBasic (W_Name) values ('分仓')");
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '分仓', 7, 100)");
        // P1 in main units: opening 2, a case of six and 4 received, 2 returned; a case and one sold, one back.
        stock("('QC1', 1, 'P1', '主仓库', '', '', 2, 2, '罐', 100, 1, 100, '2026-01-01 08:00:00'),"
              "('RK1', 2, 'P1', '主仓库', 'G01', '优贝母婴用品', 1, 6, '箱', 590, 1, 590, '2026-12-02 10:00:00'),"
              "('RK2', 2, 'P1', '主仓库', 'G02', '乐乐玩具', 4, 4, '罐', 100, 1, 100, '2026-12-03 10:00:00'),"
              "('TH1', 3, 'P1', '主仓库', 'G01', '优贝母婴用品', -2, -2, '罐', 100, 1, 100, '2026-12-04 10:00:00'),"
              "('XS1', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 6, '箱', 1200, 1, 600, '2026-12-06 10:00:00'),"
              "('XT1', 5, 'P1', '主仓库', 'K02', '贝贝小屋', -1, -1, '罐', 210, 1, 100, '2026-12-08 10:00:00'),"
              "('RK3', 2, 'P1', '分仓', 'G01', '优贝母婴用品', 100, 100, '罐', 100, 1, 100, '2026-12-05 10:00:00'),"
              "('XS3', 4, 'P4', '主仓库', 'K01', '好孩子母婴', 2, 2, '个', 15, 1, 5, '2026-12-09 10:00:00')");
    }
    // A closed data set also gives an empty list here, so a test that expects no rows has to check
    // Active() separately.
    QStringList shown() { return TrackedRows(form->CDS, {"p_id", "p_name", "P_Unit", "jhsl", "xssl", "kcsl", "bl"}); }
};

TEST_F(SlowMovers, ListsReceivedSoldAndStockInTheOperatorsWarehousesWithTheirRatio)
{
    // P1 received 2 + 6 + 4 - 2 = 10, opening stock included, and sold 6 - 1 = 5, hence 50.0%. P2
    // is listed for its stock alone. P4 was sold without a receipt, where the ratio is 0% instead
    // of a division by zero. P3 has neither stock nor movements and is left out.
    const QStringList all{QStringLiteral("P1|婴儿奶粉|罐|10|5|20|50.0%"), QStringLiteral("P2|婴儿湿巾|包|0|0|50|0%"),
                          QStringLiteral("P4|奶瓶刷|个|0|2|0|0%")};
    form->QueryButton->click();
    EXPECT_EQ(shown(), all);
    EXPECT_DOUBLE_EQ(TrackedFooter(form->DBGridEh1, "jhsl"), 10);
    // 20 + 50 + 0, the operator's own warehouses only.
    EXPECT_DOUBLE_EQ(TrackedFooter(form->DBGridEh1, "kcsl"), 70);
    form->AdvComboBox2->setCurrentIndex(1); // 主仓库: a change queries
    EXPECT_EQ(shown(), all);
    form->AdvEdit1->setFocus();
    // The text fits the names of both P3 and P4, but P3 still has nothing to list.
    TypeText(form->AdvEdit1, QStringLiteral("奶瓶"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("P4|奶瓶刷|个|0|2|0|0%")});
    form->AdvEdit1->clear();
    // The apostrophe would end a quoted SQL text if it went in as typed; the query has to run and
    // find nothing, without a message.
    TypeText(form->AdvEdit1, QStringLiteral("O'Neil"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_TRUE(ui.done());
}

// The sales come from the ledger's totals, or from the ledger itself when the reports do not read them.
TEST_F(SlowMovers, TheTotalsAndTheLedgerGiveTheSameList)
{
    form->QueryButton->click();
    const QStringList fromTotals = shown();
    // The switch is global, so it is set back before the results are compared, and later tests
    // read the totals again.
    SetReadsLedgerTotals(false);
    form->QueryButton->click();
    SetReadsLedgerTotals(true);
    EXPECT_EQ(shown(), fromTotals);
    // Guards against two empty lists passing as equal.
    EXPECT_EQ(fromTotals.size(), 3);
    EXPECT_TRUE(ui.done());
}

TEST_F(SlowMovers, AnOperatorWithoutWarehousesSeesNothing)
{
    // The old screen goes first and the new one is built after the list of warehouses is emptied,
    // so it never knew any.
    form.reset();
    Ware_Name.clear();
    form = std::make_unique<TF_s_zxsptj>();
    form->show();
    form->QueryButton->click();
    // Shows that the query did run and returned no rows, which the empty list below could not tell
    // from a closed data set.
    EXPECT_TRUE(form->CDS.Active());
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_TRUE(ui.done());
}

} // namespace
