// A label run from products with counts to the report layer: the labels the template receives, the
// refusals that print nothing, and document lines whose auxiliary unit brings its own prices.
#include "backoffice/masterdata/labels/label_fixture.h"

namespace {

using namespace backoffice_testing;

TLabelProduct printedProduct(const char* id, const char* barcode, int count) { return LabelProductFor(id, barcode, count); }

class LabelPrint : public LabelSession {};

} // namespace

TEST_F(LabelPrint, RunPrintsEveryLabelInOrderThroughTheChosenTemplate)
{
    // Under layout 2 a product without a barcode still gets its labels, with the product code in
    // the barcode field. B1 has an empty barcode and a count of 3, so "B1" is expected three times
    // after A1's two barcodes.
    Tm_lx = 2;
    EXPECT_TRUE(PrintLabelRun({printedProduct("A1", "6901234567892", 2), printedProduct("B1", "", 3)}));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].templateName, kPriceLabel);
    EXPECT_TRUE(jobs[0].preview);
    EXPECT_EQ(codes(jobs[0]), (QStringList{"6901234567892", "6901234567892", "B1", "B1", "B1"}));
    // The order of a label's fields is code, name, barcode, retail price, member price, unit,
    // size, brand, origin and class name. Prices arrive as text with two decimals.
    EXPECT_EQ(jobs[0].labels[0], (QStringList{"A1", "商品A1", "6901234567892", "12.50", "11.00", "罐", "900g", "金装", "荷兰", "奶粉类"}));

    EXPECT_TRUE(PrintLabelRun({printedProduct("A1", "690", 1)}, TLabelOutput::Printer));
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_FALSE(jobs[1].preview);
    EXPECT_EQ(codes(jobs[1]), QStringList{"690"});
}

TEST_F(LabelPrint, RefusedRunsPrintNothing)
{
    // A real template is placed at report/rkd.dkr so that the last case names a file that exists.
    // Its refusal then comes from the path in the name and not from a missing file.
    QDir().mkpath(QDir(ProgramFolder()).filePath("report"));
    ASSERT_TRUE(QFile::copy(ShippedLabelFolder() + QLatin1Char('/') + kPriceLabel, QDir(ProgramFolder()).filePath("report/rkd.dkr")));
    // Each case breaks one condition. In the first, neither product passes 1,000 labels by itself,
    // but 600 + 401 = 1001 does, so the limit applies to the whole run.
    const struct Case {
        const char* what;
        std::vector<TLabelProduct> products;
        const char* chosen;
        const char* message;
    } cases[] = {
        {"more than 1,000 labels", {printedProduct("A1", "690", 600), printedProduct("B1", "691", 401)}, "标准价签.dkr", "一次最多打印1000个条码，当前共1001个"},
        {"no counts", {printedProduct("A1", "690", 0)}, "标准价签.dkr", "没有需要打印的条码！"},
        {"no barcode under the barcode layout", {printedProduct("A1", "", 4)}, "标准价签.dkr", "没有需要打印的条码！"},
        {"no template chosen", {printedProduct("A1", "690", 1)}, "", "请先在“条码设置”中选择条码模板"},
        {"a template no longer in the folder", {printedProduct("A1", "690", 1)}, "旧价签.dkr", "条码模板“旧价签.dkr”不存在"},
        {"a template name with a path", {printedProduct("A1", "690", 1)}, "../report/rkd.dkr", "条码模板“../report/rkd.dkr”不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooseTemplate(QString::fromUtf8(c.chosen));
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
        EXPECT_FALSE(PrintLabelRun(c.products));
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        EXPECT_TRUE(jobs.empty());
    }
}

TEST_F(LabelPrint, DocumentLinesTakeTheirUnitsPrices)
{
    // N'1 has a main unit 罐 at 10 and 9 and an auxiliary unit 箱 at 58 and 55, so the prices on a
    // label show which unit was used. The quote in its code, doubled here for SQL, must survive
    // the product lookup.
    sql("insert into PartBasic (P_ID, P_Name, P_Specifications, P_Unit, P_A_Unit, Unit_Connec, P_Tm, P_Tm1, P_Type, P_Brand, "
        "P_Address, P_RetailPrice, P_Member_Price, P_A_RetailPrice, P_A_Member_Price) values "
        "('N''1', '奶粉', '00000001', '罐', '箱', 6, '6901', '6902', '900g', '金装', '荷兰', 10, 9, 58, 55), "
        "('W1', '湿巾', '00000001', '包', '', 0, '6903', '', '80抽', '', '', 3.5, 3, 0, 0)");
    TClientDataSet lines;
    for (const char* f : {"P_ID", "T_P_Unit", "T_P_Tm"}) lines.AddFieldDef(QString::fromLatin1(f), engine::FieldType::String, 50);
    lines.AddFieldDef(QStringLiteral("sl"), engine::FieldType::Float);
    lines.CreateDataSet();
    // The second line writes the code as n'1 and must still find N'1. The third names a product
    // that has no row, and the last has a quantity of 0; neither may add a label.
    const struct {
        const char* id;
        const char* unit;
        const char* barcode;
        double sl;
    } rows[] = {{"N'1", "罐", "6901", 2}, {"n'1", "箱", "6902", 1.5}, {"gone", "个", "6999", 4}, {"W1", "包", "6903", 0}};
    for (const auto& r : rows) {
        lines.Append();
        lines.FieldByName("P_ID").SetAsString(QString::fromUtf8(r.id));
        lines.FieldByName("T_P_Unit").SetAsString(QString::fromUtf8(r.unit));
        lines.FieldByName("T_P_Tm").SetAsString(QString::fromUtf8(r.barcode));
        lines.FieldByName("sl").SetAsFloat(r.sl);
        lines.Post();
    }
    // Appending leaves the last line current. Going back to the first gives the check below a
    // known position, which would differ if the run moved the caller's cursor while reading the
    // lines.
    lines.First();

    ASSERT_TRUE(PrintDocumentLabels(lines));
    EXPECT_EQ(lines.RecNo(), 1) << "the caller's current line stays";
    ASSERT_EQ(jobs.size(), 1u);
    // Labels 0 and 1 come from the 2 罐, labels 2 and 3 from the 1.5 箱.
    const auto& labels = jobs[0].labels;
    ASSERT_EQ(labels.size(), 4u) << "2 in the main unit, 1.5 boxes round to 2, a deleted printedProduct and a zero quantity none";
    EXPECT_EQ(labels[0], (QStringList{"N'1", "奶粉", "6901", "10.00", "9.00", "罐", "900g", "金装", "荷兰", ""}));
    EXPECT_EQ(labels[2], (QStringList{"N'1", "奶粉", "6902", "58.00", "55.00", "箱", "900g", "金装", "荷兰", ""}));
    EXPECT_EQ(labels[3], labels[2]);
}

TEST(LabelCountOfQuantity, RoundsToTheNearestWholeLabelAndAHalfToTheEvenOne)
{
    // A quantity a hair away from a half counts as that half: 3.4999999999 is taken as 3.5 and
    // goes to the even 4, while 2.49 is far enough away to give 2. Negative quantities give 0, and
    // 1e9 stops at 1001, one more than a run may hold, so such a run is still refused.
    const std::pair<double, int> cases[] = {{0, 0},      {-2, 0},          {1, 1},    {3.0000000001, 3}, {2.5, 2},
                                            {3.5, 4},    {3.4999999999, 4}, {0.5, 0}, {0.51, 1},         {0.2, 0},
                                            {2.49, 2},   {1.9999999, 2},    {1e9, 1001}};
    for (const auto& [quantity, labels] : cases) EXPECT_EQ(LabelCountOfQuantity(quantity), labels) << quantity;
}

TEST_F(LabelPrint, ProductsThatCannotBeReadPrintNoLabels)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Specifications, P_Tm) values ('N1', '奶粉', '00000001', '6901')");
    // Renaming a price column after the insert makes the product query fail on the server,
    // although the product itself is there.
    sql("alter table PartBasic rename column P_A_RetailPrice to P_A_RetailPrice_gone");
    std::vector<TLabelProduct> products{printedProduct("stale", "690", 1)};
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误"));
    EXPECT_FALSE(LabelProductsForLines({{"N1", "罐", "6901", 2}}, products));
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    EXPECT_TRUE(products.empty()) << "no products of an earlier run are left to print";
}
