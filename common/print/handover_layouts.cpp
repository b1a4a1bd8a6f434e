#include "common/print/handover_layouts.h"

#include "common/print/report_job.h"
#include "common/print/report_text.h"

#include <QFileInfo>

namespace {

struct THandoverColumn {
    const char* caption;
    const char* field;
    double share; // of the width
    THAlign align;
    const char* format;
};

double HandoverPaperWidth(THandoverLayout layout)
{
    switch (layout) {
    case THandoverLayout::Roll76: return 76;
    case THandoverLayout::Roll58: return 58;
    case THandoverLayout::Page: break;
    }
    return 210;
}

TReportObject HandoverText(double x, double y, double w, double h, const QString& text, double size, bool bold = false,
                           THAlign align = THAlign::Left)
{
    return ReportTextObject(x, y, w, h, text, size, bold, align);
}

TReportTemplate HandoverPage(const QString& title, THandoverLayout layout)
{
    TReportTemplate t;
    t.title = title;
    t.page.paper = layout == THandoverLayout::Page ? QStringLiteral("A4") : QStringLiteral("Custom");
    t.page.width = HandoverPaperWidth(layout);
    t.page.height = layout == THandoverLayout::Page ? 297 : 200;
    const double margin = layout == THandoverLayout::Page ? 10 : 2;
    t.page.marginLeft = t.page.marginRight = margin;
    t.page.marginTop = t.page.marginBottom = layout == THandoverLayout::Page ? 10 : 2;
    return t;
}

// The title band: the report's title, the period and the cashier.
TReportBand HandoverTitleBand(const QString& title, THandoverLayout layout, double width)
{
    const bool page = layout == THandoverLayout::Page;
    const double size = page ? 10 : (layout == THandoverLayout::Roll58 ? 7.5 : 8.5);
    TReportBand band{TBandKind::Title, page ? 26.0 : 22.0, {}, 1, 0, {}};
    band.objects.push_back(HandoverText(0, 1, width, 7, title, page ? 16 : 12, true, THAlign::Center));
    if (page) {
        band.objects.push_back(HandoverText(0, 10, width, 6, QStringLiteral("当班时间：[时间1] 至 [时间2]"), size));
        band.objects.push_back(HandoverText(0, 17, width, 6, QStringLiteral("收银员：[收银员]"), size));
    } else {
        band.objects.push_back(HandoverText(0, 9, width, 5, QStringLiteral("当班时间：[时间1]"), size));
        band.objects.push_back(HandoverText(0, 15, width, 5, QStringLiteral("收银员：[收银员]"), size));
    }
    return band;
}

TReportTemplate HandoverTotalsTemplate(THandoverLayout layout)
{
    TReportTemplate t = HandoverPage(QStringLiteral("交班统计"), layout);
    const double width = t.page.printableWidth();
    t.bands.push_back(HandoverTitleBand(QStringLiteral("交班统计"), layout, width));
    const bool narrow = layout == THandoverLayout::Roll58;
    const double size = layout == THandoverLayout::Page ? 10 : (narrow ? 7.5 : 8.5);
    const double row = layout == THandoverLayout::Page ? 7 : 5;
    TReportBand amounts{TBandKind::Summary, row * 12 + 2, {}, 1, 0, {}};
    const QStringList& names = HandoverAmountNames();
    for (int i = 0; i < names.size(); ++i) {
        // The 58 mm roll shortens the first three names to two characters.
        const QString shown = narrow && i < 3 ? names[i].left(2) : names[i];
        amounts.objects.push_back(HandoverText(0, i * row, width * 0.55, row, shown + QStringLiteral("："), size));
        amounts.objects.push_back(HandoverText(width * 0.55, i * row, width * 0.45, row, QLatin1Char('[') + names[i] + QLatin1Char(']'), size,
                                               false, THAlign::Right));
    }
    t.bands.push_back(amounts);
    return t;
}

TReportTemplate HandoverRowsTemplate(THandoverReport report, THandoverLayout layout)
{
    const bool lines = report == THandoverReport::Lines;
    const QString title = lines ? QStringLiteral("销售明细") : QStringLiteral("销售汇总");
    TReportTemplate t = HandoverPage(title, layout);
    const double width = t.page.printableWidth();
    t.bands.push_back(HandoverTitleBand(title, layout, width));
    std::vector<THandoverColumn> columns;
    if (lines && layout == THandoverLayout::Page) columns.push_back({"商品编号", "P_ID", 0.14, THAlign::Left, ""});
    columns.push_back({"商品名称", "P_Name", lines ? 0.34 : 0.44, THAlign::Left, ""});
    columns.push_back({"单位", "P_Unit", 0.12, THAlign::Left, ""});
    columns.push_back({"数量", lines ? "sl" : "zsl", 0.14, THAlign::Right, ""});
    columns.push_back({"总金额", "zje", 0.16, THAlign::Right, "|0.00"});
    if (lines) {
        if (layout == THandoverLayout::Page) columns.push_back({"原价", "Dj", 0.12, THAlign::Right, "|0.00"});
        columns.push_back({"售价", "zhj", 0.14, THAlign::Right, "|0.00"});
    }
    double shares = 0;
    for (const THandoverColumn& c : columns) shares += c.share;
    const double size = layout == THandoverLayout::Page ? 9 : (layout == THandoverLayout::Roll58 ? 6.5 : 7.5);
    const double row = layout == THandoverLayout::Page ? 6 : 4.5;
    TReportBand header{TBandKind::ColumnHeader, row + 1, QStringLiteral("DataSet1"), 1, 0, {}};
    TReportBand detail{TBandKind::Detail, row, QStringLiteral("DataSet1"), 1, 0, {}};
    TReportBand footer{TBandKind::DetailFooter, row + 1, {}, 1, 0, {}};
    double x = 0;
    for (const THandoverColumn& c : columns) {
        const double w = width * c.share / shares;
        const QString field = QString::fromLatin1(c.field);
        header.objects.push_back(HandoverText(x, 0, w, row, QString::fromUtf8(c.caption), size, true, c.align));
        detail.objects.push_back(HandoverText(x, 0, w, row, QStringLiteral("[DataSet1.") + field + QString::fromLatin1(c.format) + QLatin1Char(']'),
                                              size, false, c.align));
        if (field == QStringLiteral("zje") || field == QStringLiteral("zsl") || field == QStringLiteral("sl"))
            footer.objects.push_back(HandoverText(x, 0.5, w, row, QStringLiteral("[sum(DataSet1.") + field + QLatin1Char(')') +
                                                                      QString::fromLatin1(c.format) + QLatin1Char(']'),
                                                  size, true, c.align));
        x += w;
    }
    footer.objects.push_back(HandoverText(0, 0.5, width * 0.3, row, QStringLiteral("合计"), size, true));
    TReportObject rule;
    rule.kind = TObjectKind::Line;
    rule.x = 0;
    rule.y = row + 0.5;
    rule.w = width;
    rule.h = 0;
    header.objects.push_back(rule);
    t.bands.push_back(header);
    t.bands.push_back(detail);
    t.bands.push_back(footer);
    return t;
}

} // namespace

const QStringList& HandoverAmountNames()
{
    static const QStringList names = {QStringLiteral("应收金额"), QStringLiteral("实收金额"), QStringLiteral("优惠金额"), QStringLiteral("现金"),
                                      QStringLiteral("储值卡"),   QStringLiteral("信用卡"),   QStringLiteral("代金券"),   QStringLiteral("积分"),
                                      QStringLiteral("支付宝"),   QStringLiteral("微信"),     QStringLiteral("其它1"),    QStringLiteral("其它2")};
    return names;
}

THandoverLayout HandoverLayoutOfMode(int receiptMode)
{
    if (receiptMode == 1) return THandoverLayout::Roll76;
    if (receiptMode == 3) return THandoverLayout::Roll58;
    return THandoverLayout::Page;
}

QString HandoverTemplateName(THandoverReport report, THandoverLayout layout)
{
    static const char* const bases[] = {"jbtj", "jbhz", "jbmx"};
    const char* suffix = layout == THandoverLayout::Roll76 ? "76" : (layout == THandoverLayout::Roll58 ? "58" : "");
    return QString::fromLatin1(bases[static_cast<int>(report)]) + QString::fromLatin1(suffix);
}

TReportTemplate HandoverTemplate(THandoverReport report, THandoverLayout layout)
{
    return report == THandoverReport::Totals ? HandoverTotalsTemplate(layout) : HandoverRowsTemplate(report, layout);
}

TReportTemplate LoadHandoverTemplate(THandoverReport report, THandoverLayout layout)
{
    const QString file = ReportFile(HandoverTemplateName(report, layout));
    if (QFileInfo::exists(file))
        if (auto loaded = TReportTemplate::Load(file)) return *loaded;
    return HandoverTemplate(report, layout);
}
