// The label buffer as a pure function (layout x barcode present or empty x counts), the run limit, the
// template name rule, and a printed label of the shipped template whose barcode decodes with zbarimg.
#include "backoffice/masterdata/labels/label_buffer.h"
#include "backoffice/masterdata/labels/label_fixture.h"
#include "common/print/report_renderer.h"
#include "common/print/report_template.h"
#include "support/test_server.h"

#include <gtest/gtest.h>


namespace {

using namespace backoffice_testing;
// Products and their counts are expanded into the shared TM_String buffer, one slot a label, and
// the tests read that buffer back. Slots start at 1, and the fill returns the number of labels, or
// -1 when the run is too long. The last test carries the buffer through the report renderer to an
// image and a barcode reader. Because the buffer outlives each call, every check relies on the
// fill made just before it.
TLabelProduct product(const char* id, const char* barcode, int count) { return LabelProductFor(id, barcode, count); }

QStringList codes(int n)
{
    QStringList out;
    for (int slot = 1; slot <= n; ++slot) out << TM_String[std::size_t(slot)].tm;
    return out;
}

} // namespace

TEST(LabelBuffer, LayoutsBarcodesAndCounts)
{
    struct Case {
        const char* what;
        int layout;
        std::vector<TLabelProduct> products;
        QStringList labels;
    };
    // The layout picks the code printed: 0 takes the barcode and drops products without one, 1
    // takes the product code, and 2 takes the barcode or else the product code.
    const std::vector<Case> cases = {
        {"barcode only, no barcode: no labels", 0, {product("A1", "", 3)}, {}},
        {"barcode or code, no barcode: the code", 2, {product("A1", "", 3)}, {"A1", "A1", "A1"}},
        {"code only ignores the barcode", 1, {product("A1", "690", 2)}, {"A1", "A1"}},
        {"barcode only with a barcode", 0, {product("A1", "690", 1)}, {"690"}},
        {"barcode or code prefers the barcode", 2, {product("A1", "690", 1)}, {"690"}},
        {"counts 2 and 3 in list order", 1, {product("A1", "", 2), product("B1", "", 3)}, {"A1", "A1", "B1", "B1", "B1"}},
        {"zero and negative counts print nothing", 1, {product("A1", "", 0), product("B1", "", -2), product("C1", "", 1)}, {"C1"}},
        {"a skipped product leaves no gap", 0, {product("A1", "", 5), product("B1", "691", 2)}, {"691", "691"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A leftover is planted one slot past the expected run, for example slot 4 for three
        // labels, to show that the fill clears it. Otherwise an old label could follow a shorter
        // run.
        TM_String[std::size_t(c.labels.size() + 1)].tm = QStringLiteral("stale");
        QString message;
        ASSERT_EQ(FillLabelBuffer(c.products, c.layout, &message), c.labels.size());
        EXPECT_EQ(codes(int(c.labels.size())), c.labels);
        EXPECT_EQ(TM_String[0], TM_Record{}) << "slot 0 is never used";
        EXPECT_EQ(TM_String[std::size_t(c.labels.size() + 1)], TM_Record{}) << "the slot after the run is cleared";
    }
    // A null message pointer is accepted. Prices become text with two decimals: 12.5 is 12.50 and
    // 11 is 11.00.
    FillLabelBuffer({product("A1", "690", 1)}, 0, nullptr);
    const TM_Record& r = TM_String[1];
    EXPECT_EQ(r.spid, "A1");
    EXPECT_EQ(r.xsdj, "12.50");
    EXPECT_EQ(r.hydj, "11.00");
    EXPECT_EQ(r.dw, "罐");
}

TEST(LabelBuffer, RunLimitIsOneThousandLabels)
{
    QString message;
    // 600 + 400 is exactly the limit and passes, with B1 in the last slot; one label more gives -1
    // and a message naming the limit.
    EXPECT_EQ(FillLabelBuffer({product("A1", "", 600), product("B1", "", 400)}, 1, &message), 1000);
    EXPECT_EQ(TM_String[1000].spid, "B1");
    EXPECT_EQ(FillLabelBuffer({product("A1", "", 600), product("B1", "", 401)}, 1, &message), -1);
    EXPECT_TRUE(message.contains("1000")) << message.toStdString();
    // Products that get no label under the layout do not count against the limit.
    EXPECT_EQ(FillLabelBuffer({product("A1", "", 5000), product("B1", "692", 3)}, 0, &message), 3);
}

TEST(LabelBuffer, TemplateNameIsAPlainFileInTheFolder)
{
    // Blanks around a name are trimmed, but an empty name, a parent step or a separator of either
    // kind yields an empty path.
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"标准价签.dkr", true}, {" 标准价签.dkr ", true}, {"", false}, {"..", false}, {"../report/rkd.dkr", false},
                 {"/etc/passwd", false}, {"sub/a.dkr", false}, {"..\\a.dkr", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = LabelTemplatePath(QStringLiteral("/x/BarCode"), QString::fromUtf8(c.name));
        EXPECT_EQ(!path.isEmpty(), c.taken);
        if (c.taken) {
            EXPECT_TRUE(path.startsWith("/x/BarCode/"));
        }
    }
}

TEST(LabelBuffer, PrintedLabelBarcodeDecodes)
{
    QString error;
    const auto report = TReportTemplate::Load(ShippedLabelFolder() + QLatin1Char('/') + kPriceLabel, &error);
    ASSERT_TRUE(report) << error.toStdString();
    // Layout 2 lets B1, which has no barcode, print its product code. The buffer must be filled
    // first, since LabelReportData receives only the count.
    ASSERT_EQ(FillLabelBuffer({product("A1", "6901234567892", 2), product("B1", "", 1)}, 2, nullptr), 3);
    TReportRenderer renderer(*report, LabelReportData(3));
    ASSERT_EQ(renderer.PageCount(), 1);
    // Three labels give two results because equal symbols are merged, and sorting puts the digits
    // before B1.
    EXPECT_EQ(DecodedBarcodes(LabelPageImage(renderer)), (QStringList{"6901234567892", "B1"}));
}
