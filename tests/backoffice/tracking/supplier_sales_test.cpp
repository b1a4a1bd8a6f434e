// The supplier product sales query driven as a buyer drives it, on a seeded ledger in main units (a
// case of six among the lines): the merge per supplier and product as a table (two suppliers of one
// product, sold but not bought, bought without a stock row, returns on both sides, a supplier's
// products), the movements of the current product, a failing second query that leaves the list as it
// was, and the export under its two-level titles.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/tracking/f_p_ghsspxs.h"
#include "common/grid/save_excel.h"
#include "server/rpc/dispatcher.h"
#include "server/store/result_packet.h"
#include "support/case_names.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using backoffice_testing::TrackedRows;
using backoffice_testing::TrackedWorkbook;
using backoffice_testing::TrackingSession;

// The order here is the order of the values in the expected rows, so the two must change together.
const std::vector<const char*> kMergedFields{"ghsid", "spid", "jhsl", "jhzje", "xssl", "xszje", "xscb", "xslr", "kcsl", "kczje"};

class SupplierSalesSession : public TrackingSession<TF_p_ghsspxs> {
public:
    void SetUp() override
    {
        // The base set-up comes first because the inserts need its database and the date boxes
        // need its form.
        TrackingSession<TF_p_ghsspxs>::SetUp();
        // Neither product gets a Stock row, which is why P3 is expected with a stock of 0.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Type) values ('P3', '奶瓶', '个', '240ml'), ('P4', '奶瓶刷', '个', '')");
        // Zt is 2 for a receipt, 3 for a return to the supplier, 4 for a sale and 5 for a return
        // by a customer, with returns negative. Quantities add up Unit_SL, while amounts are Sl
        // times Dj times dzl: RK1 is 6 tins but 1 x 590. RK0 and XS0 lie before the first of
        // December and must stay out of every sum.
        stock("('RK0', 2, 'P2', '主仓库', 'G02', '乐乐玩具', 10, 10, '包', 4, 1, 4, '2026-11-20 10:00:00'),"
              "('RK1', 2, 'P1', '主仓库', 'G01', '优贝母婴用品', 1, 6, '箱', 590, 1, 590, '2026-12-02 10:00:00'),"
              "('RK2', 2, 'P1', '主仓库', 'G02', '乐乐玩具', 4, 4, '罐', 100, 0.9, 90, '2026-12-03 10:00:00'),"
              "('TH1', 3, 'P1', '主仓库', 'G01', '优贝母婴用品', -2, -2, '罐', 100, 1, 100, '2026-12-04 10:00:00'),"
              "('RK3', 2, 'P3', '主仓库', 'G01', '优贝母婴用品', 10, 10, '个', 5, 1, 5, '2026-12-04 11:00:00'),"
              "('RK4', 2, 'P2', '主仓库', 'G02', '乐乐玩具', 20, 20, '包', 4, 1, 4, '2026-12-05 10:00:00'),"
              "('XS0', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 1, '罐', 210, 1, 100, '2026-11-25 10:00:00'),"
              "('XS1', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 6, '箱', 1200, 1, 600, '2026-12-06 10:00:00'),"
              "('XS2', 4, 'P1', '主仓库', 'K02', '贝贝小屋', 3, 3, '罐', 210, 1, 100, '2026-12-07 10:00:00'),"
              "('XT1', 5, 'P1', '主仓库', 'K02', '贝贝小屋', -1, -1, '罐', 210, 1, 100, '2026-12-08 10:00:00'),"
              "('XS3', 4, 'P4', '主仓库', 'K01', '好孩子母婴', 2, 2, '个', 15, 1, 5, '2026-12-09 10:00:00'),"
              "('XS4', 4, 'P2', '主仓库', 'K01', '好孩子母婴', 5, 5, '包', 9.9, 1, 4.5, '2026-12-10 10:00:00')");
        form->DateTimePicker1->setDate(QDate(2026, 12, 1));
        form->DateTimePicker2->setDate(QDate(2026, 12, 16));
    }
    // Both boxes are emptied first so that no condition of an earlier question remains; an empty
    // argument means no condition.
    void ask(const QString& supplier, const QString& text)
    {
        form->PartnerBox->clear();
        form->TextBox->clear();
        if (!supplier.isEmpty()) TypeText(form->PartnerBox, supplier);
        if (!text.isEmpty()) TypeText(form->TextBox, text);
        form->QueryButton->click();
    }
    // Reading the rows moves the cursor of CDS_MX only, so the current product in ClientDataSet1
    // stays where it is. A closed data set gives the same empty string as one without rows.
    QString movementIds() { return TrackedRows(form->CDS_MX, {"id"}).join(QLatin1Char(',')); }
};

struct SupplierSalesCase {
    const char* name;
    const char* supplier;
    const char* text;
    QStringList rows; // ghsid|spid|jhsl|jhzje|xssl|xszje|xscb|xslr|kcsl|kczje
};

// GoogleTest finds this by the parameter's type and prints the case name in its messages instead
// of the raw bytes.
void PrintTo(const SupplierSalesCase& c, std::ostream* os) { *os << c.name; }

class SupplierSalesMerge : public SupplierSalesSession, public ::testing::WithParamInterface<SupplierSalesCase> {};

TEST_P(SupplierSalesMerge, ListsEachSupplierAndProductBoughtWithTheProductsSalesAndStock)
{
    const SupplierSalesCase& c = GetParam();
    ask(QString::fromUtf8(c.supplier), QString::fromUtf8(c.text));
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, kMergedFields), c.rows);
    EXPECT_TRUE(ui.done());
}

// Bought 6 - 2 = 4 for 590 - 200 = 390; sold 6 + 3 - 1 = 8 for 1200 + 630 - 210 = 1620, at a cost
// of 600 + 300 - 100 = 800, which leaves 820.
const QString kG01P1 = QStringLiteral("G01|P1|4|390|8|1620|800|820|20|2000");
const QString kG01P3 = QStringLiteral("G01|P3|10|50|0|0|0|0|0|0");
// Only the purchase side differs from G01's row: 4 x 100 x 0.9 = 360. Sales and stock belong to
// the product, so they repeat under each of its suppliers and must not be read as that supplier's
// share.
const QString kG02P1 = QStringLiteral("G02|P1|4|360|8|1620|800|820|20|2000");
const QString kG02P2 = QStringLiteral("G02|P2|20|80|5|49.5|22.5|27|50|225");

// The last case types only the beginning of a supplier's name and gets nothing, so the supplier
// box does not search by part of a name, whereas the free text finds a product by a part of its
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupplierSalesMerge,
    ::testing::Values(
        SupplierSalesCase{"every supplier two suppliers of one product and nothing for a product only sold", "", "",
                          {kG01P1, kG01P3, kG02P1, kG02P2}},
        SupplierSalesCase{"one supplier with a return and a product without stock", "优贝母婴用品", "", {kG01P1, kG01P3}},
        SupplierSalesCase{"the other supplier", "乐乐玩具", "", {kG02P1, kG02P2}},
        SupplierSalesCase{"free text finds the product", "", "湿巾", {kG02P2}},
        SupplierSalesCase{"a supplier that matches nothing", "优贝", "", {}}),
    testing_support::NamedBy<&SupplierSalesCase::name>());

TEST_F(SupplierSalesSession, ShowsTheMovementsOfTheCurrentProductByKind)
{
    ask(QString(), QString());
    EXPECT_EQ(form->ProductLabel->text(), QStringLiteral("商品编号：P1"));
    // The movements follow the product and the period, not the supplier of the current row: RK2
    // came from G02 though the row is G01's.
    EXPECT_EQ(movementIds(), QStringLiteral("RK1,RK2,TH1,XS1,XS2,XT1"));
    form->RadioButton2->click();
    EXPECT_EQ(movementIds(), QStringLiteral("RK1,RK2,TH1"));
    form->RadioButton3->click();
    EXPECT_EQ(movementIds(), QStringLiteral("XS1,XS2,XT1"));
    // The choice of sales stays in force when the product changes, and P3 was never sold, hence
    // the empty list.
    form->ClientDataSet1.Next(); // G01's bottles
    EXPECT_EQ(form->ProductLabel->text(), QStringLiteral("商品编号：P3"));
    EXPECT_EQ(movementIds(), QString());
    form->RadioButton1->click();
    EXPECT_EQ(movementIds(), QStringLiteral("RK3"));
    // An empty result has no current product, so the label loses its number and the movements are
    // closed rather than left over from P3.
    ask(QStringLiteral("优贝"), QString());
    EXPECT_EQ(form->ProductLabel->text(), QStringLiteral("商品编号："));
    EXPECT_FALSE(form->CDS_MX.Active());
    shot(QStringLiteral("supplier_product_sales"));
    EXPECT_TRUE(ui.done());
}

TEST_F(SupplierSalesSession, AFailingSecondQueryLeavesTheListAsItWas)
{
    ask(QString(), QString());
    ASSERT_EQ(form->ClientDataSet1.RecordCount(), 4);
    // Takes over the screen's query call: the statement for the sales side fails, and the others
    // still run against the real database. The match is on the exact SQL text, so rewording that
    // condition in the screen means changing it here too.
    dispatcher().add("GetSearchData", [](server::rpc::MethodCall& c) -> nlohmann::json {
        const std::string sql = c.text("SqlStr");
        if (sql.find("Zt in (4, 5)") != std::string::npos) throw std::runtime_error("销售查询失败");
        auto db = c.accountSet()->connect();
        server::store::EncodedRows result = server::store::queryToEncodedRows(*db, sql);
        c.setEncodedPacket("V1", result.fields, std::move(result.rows));
        c.setMessage("");
        return 0;
    });
    ui.expectMessageContaining(QString(), QStringLiteral("销售查询失败"));
    // Asks for another supplier than before, so a list filled from the purchase query alone would
    // differ from the four rows expected.
    ask(QStringLiteral("乐乐玩具"), QString());
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, kMergedFields), (QStringList{kG01P1, kG01P3, kG02P1, kG02P2}));
    EXPECT_TRUE(ui.done());
}

TEST_F(SupplierSalesSession, ExportsTheListUnderItsTwoLevelTitles)
{
    ask(QStringLiteral("乐乐玩具"), QString());
    const QString file = QString::fromStdString((programFolder.path() / "ghsspxs.xlsx").string());
    // Answers the file dialog with a fixed path. The hook outlives the form, so it is cleared
    // again after the export.
    SetSaveExcelDialog([file](QWidget*) { return file; });
    ui.expectMessage(QString(), QStringLiteral("导出完成！"));
    form->ExportButton->click();
    SetSaveExcelDialog({});
    QStringList merged;
    const QStringList lines = TrackedWorkbook(file, &merged);
    // Two title lines, two products and the totals; the lines are indexed below, so a wrong count
    // has to stop the test here.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("商品信息|||||进货信息||销售信息||||库存结余|"));
    EXPECT_EQ(lines[1], QStringLiteral("供货商名称|商品编码|商品名称|单位|规格|进货数量|进货总额|销售数量|销售总额|销售成本|销售利润|库存数量|库存总值"));
    EXPECT_EQ(lines[2], QStringLiteral("乐乐玩具|P1|婴儿奶粉|罐||4|360|8|1620|800|820|20|2000"));
    // The totals add the two rows, for example 4 + 20 = 24 bought and 1620 + 49.5 = 1669.5 sold;
    // the 2 is the number of records.
    EXPECT_EQ(lines[4], QStringLiteral("记录数：|2||||24|440|13|1669.5|822.5|847|70|2225"));
    // The merged ranges cover the 13 columns without a gap, as groups of 5, 2, 4 and 2.
    EXPECT_EQ(merged, (QStringList{QStringLiteral("A1:E1"), QStringLiteral("F1:G1"), QStringLiteral("H1:K1"), QStringLiteral("L1:M1")}));
    EXPECT_TRUE(ui.done());
}

} // namespace
