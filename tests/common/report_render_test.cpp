// The report layer: the template file, placeholders and formats, the page layout, and every shipped
// template rendered to PDF and read back (text with pdftotext, pixels with pdftoppm, barcode with zbarimg).
#include "report_test_data.h"

#include "common/lists/upper_money.h"
#include "common/print/report_renderer.h"
#include "common/print/report_template.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// Values for every variable the twelve templates show; long where a shop's data is long.
TReportData FullData(int lines, int givenOut = 0)
{
    // Lines go into DataSet1 with ids from P00001, goods given out into DataSet2 with ids from
    // Q00001. At 0 a data set is still bound, with its fields but no rows.
    TReportData d;
    d.SetVariable(QStringLiteral("单位名称"), QStringLiteral("澜岳母婴用品连锁有限公司"));
    d.SetVariable(QStringLiteral("单位地址"), QStringLiteral("江苏省南京市鼓楼区中山北路二百八十八号澜岳大厦十二层"));
    d.SetVariable(QStringLiteral("邮政编码"), QStringLiteral("210009"));
    d.SetVariable(QStringLiteral("单位联系电话"), QStringLiteral("025-86668888"));
    d.SetVariable(QStringLiteral("传真号码"), QStringLiteral("025-86669999"));
    // Templates name the other party differently, so both names get the same value. The names are
    // plain char literals in UTF-8, hence fromUtf8.
    for (const char* v : {"供货商", "客户"}) d.SetVariable(QString::fromUtf8(v), QStringLiteral("南京市鼓楼区宝宝乐母婴用品商行（中山北路店）"));
    d.SetVariable(QStringLiteral("联系人"), QStringLiteral("王晓明"));
    d.SetVariable(QStringLiteral("联系电话"), QStringLiteral("13912345678"));
    d.SetVariable(QStringLiteral("联系地址"), QStringLiteral("南京市鼓楼区中山北路一百号宝宝乐商厦一楼东侧门面"));
    d.SetVariable(QStringLiteral("日期"), QStringLiteral("2026-12-15 09:30:00"));
    d.SetVariable(QStringLiteral("单号"), QStringLiteral("XS20261215-0001"));
    for (const char* v : {"收货仓库", "出货仓库", "退回仓库", "换出仓库", "报损仓库", "报溢仓库", "发货仓库"})
        d.SetVariable(QString::fromUtf8(v), QStringLiteral("总店一号仓库"));
    d.SetVariable(QStringLiteral("经办人"), QStringLiteral("李娜"));
    d.SetVariable(QStringLiteral("操作员"), QStringLiteral("admin"));
    for (const char* v : {"应付金额", "实付金额", "优惠金额", "欠款金额", "预付款扣除", "订货金额", "预付订金", "退回总额", "换出总额"})
        d.SetVariable(QString::fromUtf8(v), QStringLiteral("123456.7"));
    d.SetVariable(QStringLiteral("应收金额"), QStringLiteral("123456.7"));
    d.SetVariable(QStringLiteral("实收金额"), QStringLiteral("100000"));
    d.SetVariable(QStringLiteral("发票号"), QStringLiteral("FP-0012345678"));
    d.SetVariable(QStringLiteral("供货商欠款"), QStringLiteral("我方欠款：123456.70"));
    d.SetVariable(QStringLiteral("客户欠款"), QStringLiteral("客户预付：12.50"));
    d.SetVariable(QStringLiteral("备注"), QStringLiteral("请于三日内核对数量，如有破损请当场退回。"));
    d.SetVariable(QStringLiteral("结算方式"), QStringLiteral("银行转账"));
    for (const char* v : {"收款单位", "付款单位"}) d.SetVariable(QString::fromUtf8(v), QStringLiteral("澜岳母婴用品连锁有限公司"));
    d.SetVariable(QStringLiteral("附加内容"), QStringLiteral("结清十一月份货款"));
    // This amount in capitals and the one in figures below are looked for word for word in the two
    // payment slips; change them together with those checks.
    d.SetVariable(QStringLiteral("金额大写"), UpperMoney(1234.5));
    d.SetVariable(QStringLiteral("金额小写"), QStringLiteral("￥1234.50"));
    for (const char* v : {"收款日期", "付款日期"}) d.SetVariable(QString::fromUtf8(v), QStringLiteral("2026-12-15"));
    // Both tables are locals that end with this function, so the data returned must not lean on
    // them.
    TClientDataSet one, two;
    FillLines(one, lines);
    d.Bind(QStringLiteral("DataSet1"), one);
    FillLines(two, givenOut, QStringLiteral("Q"));
    d.Bind(QStringLiteral("DataSet2"), two);
    return d;
}

// The base is the file name without .dkr, the title is the text expected on page 1, and lines
// tells whether the document has a table of goods.
struct TShipped {
    const char* base;
    const char* title;
    bool lines;
};
// The render test walks this table, so a new template is covered once it has a row here. The last
// two are payment slips without lines.
const TShipped kShipped[] = {
    {"rkd", "入库单", true},     {"thd", "采购退货单", true}, {"cgdd", "采购订单", true}, {"xsd", "销售单", true},
    {"xsthd", "销售退货单", true}, {"xsdd", "销售订单", true}, {"xshhd", "销售换货单", true}, {"bsd", "报损单", true},
    {"byd", "报溢单", true},     {"dbd", "调拔单", true},     {"skd", "收款单", false},   {"fkd", "付款单", false},
};

// Whether a strip of the page image holds only white (nothing drawn into the margin).
bool StripIsWhite(const QImage& image, int x0, int x1)
{
    // Covers the full page height, with x0 included and x1 left out. A pixel counts as drawn when
    // its grey value is below 200 of 255, so very faint edge smoothing does not fail the strip.
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 200) return false;
    return true;
}

} // namespace

// First a full template goes to JSON and back and must compare equal; then malformed files must
// each give no template and an error that names the trouble.
TEST(ReportTemplateFile, RoundTripsEveryPartAndRefusesWhatItDoesNotKnow)
{
    TReportTemplate t = ShippedTemplate(QStringLiteral("xshhd"));
    // Set by hand so that the landscape flag and an embedded picture take part in the round trip
    // whatever the shipped file holds.
    t.page.landscape = true;
    // The length covers the leading byte and the nine characters after it. That first byte is not
    // valid UTF-8 on its own, so the picture survives only if it is encoded for the JSON text.
    t.bands.front().objects.front().pictureData = QByteArray("\x89PNG-bytes", 10);
    const auto back = TReportTemplate::FromJson(t.ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == t);

    // The error is a fragment that the message must contain, which leaves the rest of the wording
    // free.
    struct TBad {
        QByteArray json;
        const char* error;
    };
    // In turn: no JSON at all, another format, an unknown version, margins that leave no room, an
    // unknown band. The two margins of 150 make 300 mm, more than the page's width of 210 and also
    // more than its height of 297.
    const TBad bad[] = {
        {"not json", "报表模板格式错误"},
        {R"({"format":"other","version":1})", "不是报表模板文件"},
        {R"({"format":"dk-report","version":99,"page":{}})", "版本 99"},
        {R"({"format":"dk-report","version":1,"page":{"width":210,"height":297,"margins":[150,0,150,0]}})", "页边距"},
        {R"({"format":"dk-report","version":1,"bands":[{"band":"nonsense"}]})", "未知的报表带区"},
    };
    for (const TBad& b : bad) {
        // Fresh in each round, so a message left from the case before cannot satisfy the check.
        QString error;
        EXPECT_FALSE(TReportTemplate::FromJson(b.json, &error).has_value()) << b.json.constData();
        EXPECT_TRUE(error.contains(QString::fromUtf8(b.error))) << error.toStdString();
    }
    QString error;
    // A missing file is reported the same way as a malformed one: no template, and the reason in
    // the error string.
    EXPECT_FALSE(TReportTemplate::Load(QStringLiteral("/nonexistent/x.dkr"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("不存在")));
}

// Runs single texts through FillText without painting a page, then checks that filling them does
// not move the caller's data set.
TEST(ReportPlaceholders, FillVariablesFieldsSumsAndFormats)
{
    TReportData data;
    data.SetVariable(QStringLiteral("单号"), QStringLiteral("XS001"));
    data.SetVariable(QStringLiteral("应收金额"), QStringLiteral("1234.5"));
    data.SetVariable(QStringLiteral("日期"), QStringLiteral("2026-12-15 09:30:00"));
    TClientDataSet lines;
    FillLines(lines, 3);
    data.Bind(QStringLiteral("DataSet1"), lines);
    TReportTemplate t = TReportTemplate::NewEmpty(QStringLiteral("销售单"));
    TReportRenderer r(t, data);
    // The row counts from 0 within DataSet1; -1 means there is no current row, which suits
    // variables and sums.
    struct TCase {
        const char* text;
        int row;
        const char* expected;
    };
    // With three lines of 12.5 × 2 = 25 the sum is 75. In [Line]/[Page]/[Pages] row 0 and page 0
    // print as 1, since people count from 1. An unknown variable, data set or field leaves empty
    // text and the words around it stay, as in the last two cases.
    const TCase cases[] = {
        {"单号：[单号]", -1, "单号：XS001"},
        {"[应收金额|0.00]", -1, "1234.50"},
        {"[应收金额|upper]", -1, "壹千贰佰叁拾肆元伍角零分整"},
        {"[日期|date]", -1, "2026-12-15"},
        {"[DataSet1.P_ID]", 1, "P00002"},
        {"[DataSet1.dj|0.00]×[DataSet1.sl|0.##]", 2, "12.50×2"},
        {"[sum(DataSet1.zje)|0.00]", -1, "75.00"},
        {"[sum(DataSet1.zje)]", -1, "75"},
        {"[Line]/[Page]/[Pages]", 0, "1/1/1"},
        {"[未知变量]x", -1, "x"},
        {"[DataSet9.P_ID][DataSet1.nope]", 0, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(r.FillText(QString::fromUtf8(c.text), QStringLiteral("DataSet1"), c.row, 0).toStdString(), c.expected) << c.text;
    // The caller's data set keeps its place: the report read a copy.
    lines.MoveTo(2);
    // Fills a text from the first row while the caller stands on the third. MoveTo counts from 0
    // and RecNo from 1, so position 2 must still read as record 3.
    TReportRenderer(t, data).FillText(QStringLiteral("[DataSet1.P_ID]"), QStringLiteral("DataSet1"), 0, 0);
    EXPECT_EQ(lines.RecNo(), 3);
}

// AmountText prints as many decimals as the amount needs; FormatNumber follows a pattern in which
// 0 is a digit that stays and # one that is dropped when it is not needed.
TEST(ReportNumbers, ShortestAmountAndTemplateFormats)
{
    using engine::Money;
    EXPECT_EQ(AmountText(Money::fromDouble(12.5)).toStdString(), "12.5");
    EXPECT_EQ(AmountText(Money::fromUnits(100)).toStdString(), "100");
    EXPECT_EQ(AmountText(Money()).toStdString(), "0");
    EXPECT_EQ(AmountText(Money::fromDouble(-3.25)).toStdString(), "-3.25");
    // One raw unit is a ten-thousandth, the smallest step an amount can take, and it must not
    // vanish in the text.
    EXPECT_EQ(AmountText(Money::fromRaw(1)).toStdString(), "0.0001");
    // As a double 2.675 lies slightly below its decimal value, so rounding the binary number
    // directly would give 2.67; the decimal reading 2.68 is required.
    EXPECT_EQ(FormatNumber(2.675, QStringLiteral("0.00")).toStdString(), "2.68");
    // With both decimals optional and zero, the point goes as well: "2", not "2.".
    EXPECT_EQ(FormatNumber(2, QStringLiteral("0.##")).toStdString(), "2");
    EXPECT_EQ(FormatNumber(2.5, QStringLiteral("0.0#")).toStdString(), "2.5");
    // The value rounds to zero, and a zero must not keep the minus sign.
    EXPECT_EQ(FormatNumber(-0.001, QStringLiteral("0.00")).toStdString(), "0.00");
}

// Every shipped template, filled with long realistic values and enough lines for several pages:
// no text cut, nothing in the side margins, the column header on every page, sums and page numbers.
TEST(ShippedTemplates, RenderToPdfWithoutOverflow)
{
    QTemporaryDir dir;
    const QString shots = qEnvironmentVariable("DK_REPORT_SHOTS");   // keep the PNGs to look at
    for (const TShipped& s : kShipped) {
        SCOPED_TRACE(s.base);
        const QString base = QString::fromLatin1(s.base);
        // The exchange document has two tables: 40 lines taken back in DataSet1 and 30 given out
        // in DataSet2. The other documents leave the second one empty.
        const bool exchange = base == QLatin1String("xshhd");
        TReportRenderer r(ShippedTemplate(base), FullData(s.lines ? 40 : 0, exchange ? 30 : 0), ShippedReportFolder());
        const QString pdf = dir.filePath(base + QStringLiteral(".pdf"));
        ASSERT_TRUE(r.ExportPdf(pdf));
        // Read after the export, because texts are fitted to their boxes while the pages are
        // painted.
        EXPECT_EQ(r.OverflowCount(), 0);
        // Counted by pdfinfo, independently of the renderer. A tool that fails gives 0, which does
        // not agree with a rendered document either.
        const int pages = PdfPageCount(pdf);
        EXPECT_EQ(pages, r.PageCount());
        const QString first = PdfPageText(pdf, 1);
        EXPECT_TRUE(first.contains(QString::fromUtf8(s.title))) << first.toStdString();
        if (s.lines) {
            EXPECT_GE(pages, 2);
            for (int p = 1; p <= pages; ++p) {
                const QString text = PdfPageText(pdf, p);
                EXPECT_TRUE(text.contains(QStringLiteral("商品编号"))) << "page " << p;
                // Holds the page number and the total against the real count, on the last page as
                // on the first.
                EXPECT_TRUE(text.contains(QStringLiteral("第%1页/共%2页").arg(p).arg(pages))) << text.toStdString();
            }
            const QString last = PdfPageText(pdf, pages);
            // 40 lines of 25 (the exchange ends with its 30 lines given out)
            EXPECT_TRUE(last.contains(exchange ? QStringLiteral("750.00") : QStringLiteral("1000.00"))) << last.toStdString();
            EXPECT_TRUE(last.contains(QStringLiteral("制单：admin")));
            EXPECT_TRUE(first.contains(QStringLiteral("P00001")));
            // Binds only documents of exactly two pages, where the last of 40 lines must stand on
            // page 2. With more pages it may come later, and in the exchange a second table
            // follows, so those pass here without a look.
            EXPECT_TRUE(PdfPageText(pdf, 2).contains(QStringLiteral("P00040")) || pages > 2 || exchange);
        } else {
            EXPECT_TRUE(first.contains(QStringLiteral("壹千贰佰叁拾肆元伍角零分整")));
            EXPECT_TRUE(first.contains(QStringLiteral("￥1234.50")));
        }
        // The last page is drawn just for looking at, so it is skipped unless a folder was named;
        // page 1 below is always drawn because its pixels are checked.
        if (!shots.isEmpty()) PdfPagePng(pdf, pages, shots + QLatin1Char('/') + base + QStringLiteral("-last"), 100);
        const QString png = PdfPagePng(pdf, 1, (shots.isEmpty() ? dir.path() : shots) + QLatin1Char('/') + base, 100);
        QImage image(png);
        ASSERT_FALSE(image.isNull());
        // 10 / 25.4 × 100 gives 39 pixels at 100 dpi. Staying 2 mm short of the real margin leaves
        // room for smoothed edges and line widths.
        const int margin = int(10.0 / 25.4 * 100);   // 10 of the 12 mm side margins
        EXPECT_TRUE(StripIsWhite(image, 0, margin));
        EXPECT_TRUE(StripIsWhite(image, image.width() - margin, image.width()));
        // The middle must hold something; otherwise a blank page would pass both margin checks.
        EXPECT_FALSE(StripIsWhite(image, margin, image.width() - margin));
    }
}

// Three lines back and two out fit on one page, so both tables can be read from a single text.
TEST(ShippedTemplates, ExchangeListsBothTablesWithTheirSums)
{
    QTemporaryDir dir;
    TReportRenderer r(ShippedTemplate(QStringLiteral("xshhd")), FullData(3, 2));
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    ASSERT_TRUE(r.ExportPdf(pdf));
    // The text keeps the page's order from top to bottom, so the two headings cut it into a part
    // for the goods taken back and a part for those given out.
    const QString text = PdfPageText(pdf, 1);
    const auto back = text.indexOf(QStringLiteral("退回商品"));
    const auto out = text.indexOf(QStringLiteral("换出商品"));
    // indexOf gives -1 for a missing heading, and the cuts below would then take the wrong piece,
    // so the test stops here instead.
    ASSERT_GE(back, 0);
    ASSERT_GT(out, back);
    EXPECT_TRUE(text.mid(back, out - back).contains(QStringLiteral("75.00")));   // 3 lines of 25
    // The Q ids come from DataSet2 alone, and its two lines of 25 make the 50.00 checked next.
    EXPECT_TRUE(text.mid(out).contains(QStringLiteral("Q00002")));
    EXPECT_TRUE(text.mid(out).contains(QStringLiteral("50.00")));
    EXPECT_EQ(r.PageCount(), 1);
}

TEST(ShippedTemplates, DocumentNumberBarcodeDecodes)
{
    QTemporaryDir dir;
    TReportRenderer r(ShippedTemplate(QStringLiteral("xsd")), FullData(2));
    const QString pdf = dir.filePath(QStringLiteral("xsd.pdf"));
    ASSERT_TRUE(r.ExportPdf(pdf));
    // At 300 dpi a bar is three times as many pixels wide as at the usual 100, which gives the
    // decoder clean edges to work with.
    const QString png = PdfPagePng(pdf, 1, dir.filePath(QStringLiteral("xsd")), 300);
    const QString decoded = RunTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png});
    // zbarimg prints the kind of code, a colon and the content, so this checks the symbology as
    // well as the document number from FullData.
    EXPECT_TRUE(decoded.contains(QStringLiteral("CODE-128:XS20261215-0001"))) << decoded.toStdString();
}

// The same box of 30 × 6 mm is filled twice, with a long name that can be made to fit and with a
// text that cannot.
TEST(ReportLayout, TextTooLongForItsObjectShrinksAndOnlyTheHopelessIsCut)
{
    TReportTemplate t = TReportTemplate::NewEmpty(QStringLiteral("测试"));
    TReportObject o;
    o.w = 30;
    o.h = 6;
    o.text = QStringLiteral("[长文本]");
    // Replaces what the new template had in its first band, so the title text there does not take
    // part in the count.
    t.bands.front().objects = {o};
    TReportData data;
    data.SetVariable(QStringLiteral("长文本"), QStringLiteral("南京市鼓楼区宝宝乐母婴用品商行"));
    // Just a surface to paint on: its pixels are not looked at, so it is left unfilled.
    QImage image(800, 1100, QImage::Format_RGB32);
    {
        TReportRenderer r(t, data);
        // The block ends this painter before the second one starts below, as an image can have one
        // active painter at a time. The 15 characters of the name have 2 mm each if they stand on
        // one line.
        QPainter p(&image);
        r.PaintPage(p, 0, 96);
        EXPECT_EQ(r.OverflowCount(), 0);
    }
    // 200 wide characters in 30 × 6 = 180 mm² would have less than a square millimetre each, too
    // small to shrink to.
    data.SetVariable(QStringLiteral("长文本"), QString(200, QChar(0x5B9D)));
    TReportRenderer r(t, data);
    QPainter p(&image);
    r.PaintPage(p, 0, 96);
    EXPECT_EQ(r.OverflowCount(), 1);
}

// Checks how a detail band with several columns breaks into pages, and that its rows still read as
// one plain list.
TEST(ReportLayout, LabelSheetTilesDetailRowsAcrossColumns)
{
    TReportTemplate t;
    t.page.width = 100;
    t.page.height = 60;
    // Leaves 90 × 50 mm to print on. Three columns with two gaps of 2 mm are (90 - 4) / 3, about
    // 28.7 mm wide, so the object of 28 fits into one.
    t.page.marginLeft = t.page.marginRight = t.page.marginTop = t.page.marginBottom = 5;
    TReportObject name;
    name.w = 28;
    name.h = 5;
    name.text = QStringLiteral("[DataSet1.P_ID]");
    // In order: kind, height of 10 mm, data set, columns, gap between them, objects. With no other
    // band the full height goes to labels.
    t.bands.push_back({TBandKind::Detail, 10, QStringLiteral("DataSet1"), 3, 2, {name}});
    TReportData data;
    TClientDataSet lines;
    FillLines(lines, 16);
    data.Bind(QStringLiteral("DataSet1"), lines);
    TReportRenderer r(t, data);
    // 3 labels a row, 5 rows a page (50 mm): 15 on the first page, 1 on the second.
    EXPECT_EQ(r.PageCount(), 2);
    // One entry for each data row and not for each strip of three labels, so 16 rows come back and
    // the last holds the last id.
    const auto rows = r.TableRows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.back().join(QString()).toStdString(), "P00016");
}
