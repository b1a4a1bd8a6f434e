/*
 * Builds the print template of the shift report in code and decides whether that layout or the
 * template file is used. The fixed table of sections pairs a printed caption with a report
 * variable on each line, and the builder walks it from top to bottom, carrying one running y
 * position from row to row. Everything but the print date goes into the page header band, so that
 * band's height can be known only after the last row is placed. The loader goes first to the file
 * and calls the builder only when no template comes from there.
 */
#include "backoffice/finance/shift/shift_report_layout.h"

#include "common/print/report_job.h"
#include "common/print/report_text.h"

#include <QFileInfo>

#include <vector>

namespace {

// The variable is the bare name; the square brackets that mark it as a placeholder are added when
// the amount cell is built.
struct TShiftReportLine {
    const char* caption;
    const char* variable;
};

struct TShiftReportSection {
    const char* caption;
    std::vector<TShiftReportLine> lines;
};

const std::vector<TShiftReportSection>& ShiftReportSections()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Leading spaces in a caption are printed and indent the sub-items. The order
    // here is the order on paper, and another line makes its section and the whole header taller
    // without further changes.
    static const std::vector<TShiftReportSection> sections = {
        {"库存情况",
         {{"当日入库总额", "入库总额"},
          {"  其中：期初建帐", "期初建帐"},
          {"        进货入库", "进货入库"},
          {"        采购退货(冲减)", "采购退货"},
          {"        调拔入库", "调拔入库"},
          {"        报溢入库", "报溢入库"},
          {"当日出库总额", "出库总额"},
          {"  其中：销售出库", "销售出库"},
          {"        销售退货(冲减)", "销售退货"},
          {"        调拔出库", "调拔出库"},
          {"        报损出库", "报损出库"}}},
        {"销售利润情况",
         {{"当日销售总额", "营业总额"},
          {"  其中：销售商品金额", "商品销售金额"},
          {"        商品退货金额(冲减)", "商品退货金额"},
          {"        减：优惠金额", "优惠金额"},
          {"当日欠款总额", "欠款金额"},
          {"当日销售成本", "销售成本"},
          {"  其中：商品销售成本", "商品销售成本"},
          {"        商品退货成本(冲减)", "商品退货成本"},
          {"减：当日报损", "当日报损"},
          {"加：当日报溢", "当日报溢"},
          {"当日毛利", "当日毛利"}}},
        {"当日营业额",
         {{"当日营业额", "当日营业额"},
          {"  会员交费", "会员交费"},
          {"  现金收费", "现金收费"},
          {"  信用卡收费", "信用卡收费"},
          {"  代金券收费", "代金券收费"},
          {"  支付宝收费", "支付宝收费"},
          {"  微信收费", "微信收费"},
          {"  其它1收费", "其它1收费"},
          {"  其它2收费", "其它2收费"},
          {"  储值卡收费(不属于营业额)", "储值卡收费"}}},
    };
    return sections;
}

TReportObject ShiftReportText(double x, double y, double w, double h, const QString& text, double size, THAlign align = THAlign::Left,
                              bool frame = false)
{
    // Bold is passed as false for all texts; the title sets it afterwards on its own object.
    TReportObject o = ReportTextObject(x, y, w, h, text, size, false, align);
    o.frame = frame;
    return o;
}

} // namespace

QString ShiftTakingsTemplateName() { return QStringLiteral("czyjbtj"); }

TReportTemplate ShiftTakingsTemplate()
{
    constexpr double kRow = 6.5, kTableTop = 30, kSectionWidth = 8, kItemWidth = 102, kAmountWidth = 70;
    // Centres the three columns in a width of 190: (190 - 8 - 102 - 70) / 2 = 5 on each side.
    constexpr double kLeft = (190 - kSectionWidth - kItemWidth - kAmountWidth) / 2;
    TReportTemplate t;
    t.title = QStringLiteral("操作员交班统计");
    TReportBand header{TBandKind::PageHeader, 0, {}, 1, 0, {}};
    TReportObject title = ShiftReportText(0, 0, 190, 10, QStringLiteral("操作员交班统计"), 16, THAlign::Center);
    title.bold = true;
    header.objects.push_back(title);
    header.objects.push_back(ShiftReportText(kLeft, 13, 150, 6, QStringLiteral("当班时间：[RQ1]至[RQ2]"), 10));
    header.objects.push_back(ShiftReportText(kLeft, 20, 150, 6, QStringLiteral("当班操作员：[操作员]"), 10));
    double y = kTableTop;
    header.objects.push_back(ShiftReportText(kLeft, y, kSectionWidth + kItemWidth, kRow, QStringLiteral("项目"), 10, THAlign::Center, true));
    header.objects.push_back(ShiftReportText(kLeft + kSectionWidth + kItemWidth, y, kAmountWidth, kRow, QStringLiteral("金额"), 10,
                                             THAlign::Center, true));
    y += kRow;
    for (const TShiftReportSection& section : ShiftReportSections()) {
        // The section's caption is one cell as tall as all its lines, so 11 lines give 11 x 6.5 =
        // 71.5. It starts at the same y as the first line, hence y moves on only in the inner
        // loop.
        const double height = kRow * static_cast<double>(section.lines.size());
        TReportObject caption = ShiftReportText(kLeft, y, kSectionWidth, height, QString::fromUtf8(section.caption), 10, THAlign::Center, true);
        // The column is only 8 wide, so the caption has to wrap to run down the cell.
        caption.wordWrap = true;
        header.objects.push_back(caption);
        for (const TShiftReportLine& line : section.lines) {
            header.objects.push_back(ShiftReportText(kLeft + kSectionWidth, y, kItemWidth, kRow, QString::fromUtf8(line.caption), 10,
                                                     THAlign::Left, true));
            // For the first line this gives the text "￥[入库总额]".
            header.objects.push_back(ShiftReportText(kLeft + kSectionWidth + kItemWidth, y, kAmountWidth, kRow,
                                                     QStringLiteral("￥[%1]").arg(QString::fromUtf8(line.variable)), 10, THAlign::Right, true));
            y += kRow;
        }
    }
    // The 32 lines end at 30 + 6.5 + 32 x 6.5 = 244.5, so the band is 246.5 high. This must come
    // before the push_back below, which stores a copy of the band.
    header.height = y + 2;
    t.bands.push_back(header);
    TReportBand footer{TBandKind::PageFooter, 8, {}, 1, 0, {}};
    footer.objects.push_back(ShiftReportText(kLeft, 1, 100, 6, QStringLiteral("打印日期：[_RM_DateTime]"), 9));
    t.bands.push_back(footer);
    return t;
}

TReportTemplate LoadShiftTakingsTemplate()
{
    // A file that loads wins over the built-in layout, so a change to the layout above does not
    // show in print while such a file is present.
    const QString file = ReportFile(ShiftTakingsTemplateName());
    if (QFileInfo::exists(file))
        if (auto loaded = TReportTemplate::Load(file)) return *loaded;
    return ShiftTakingsTemplate();
}
