/*
 * Maps a shift report and a receipt mode to the base name of a template, and loads that template
 * from its report file.
 */
#include "common/print/handover_layouts.h"

#include "common/print/report_job.h"

const QStringList& HandoverAmountNames()
{
    static const QStringList names = {QStringLiteral("应收金额"), QStringLiteral("实收金额"), QStringLiteral("优惠金额"), QStringLiteral("现金"),
                                      QStringLiteral("储值卡"),   QStringLiteral("信用卡"),   QStringLiteral("代金券"),   QStringLiteral("积分"),
                                      QStringLiteral("支付宝"),   QStringLiteral("微信"),     QStringLiteral("其它1"),    QStringLiteral("其它2")};
    return names;
}

THandoverLayout HandoverLayoutOfMode(int receiptMode)
{
    // Any other mode, 0 or 2 included, falls through to the page.
    if (receiptMode == 1) return THandoverLayout::Roll76;
    if (receiptMode == 3) return THandoverLayout::Roll58;
    return THandoverLayout::Page;
}

QString HandoverTemplateName(THandoverReport report, THandoverLayout layout)
{
    // Indexed by the value of THandoverReport, so the order must follow the enum: Summary (1) with
    // Roll58 gives "jbhz" + "58" = "jbhz58".
    static const char* const bases[] = {"jbtj", "jbhz", "jbmx"};
    const char* suffix = layout == THandoverLayout::Roll76 ? "76" : (layout == THandoverLayout::Roll58 ? "58" : "");
    return QString::fromLatin1(bases[static_cast<int>(report)]) + QString::fromLatin1(suffix);
}

std::optional<TReportTemplate> LoadHandoverTemplate(THandoverReport report, THandoverLayout layout, QString* error)
{
    return TReportTemplate::Load(ReportFile(HandoverTemplateName(report, layout)), error);
}
