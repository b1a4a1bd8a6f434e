#pragma once
// The till's shift-handover reports in the receipt printer's formats: three reports ("交班统计" with the
// shift's amounts, "销售汇总" per product, "销售明细" per sold line) in three layouts each (a 76 mm roll,
// a 58 mm roll, a plain page), each a report template shipped in report/ (jbtj76, jbtj58, jbtj, jbhz..,
// jbmx..) and edited like every other template.
//
// Variables: "时间1", "时间2", "收银员" on all three; on the first also the twelve amounts ("应收金额",
// "实收金额", "优惠金额", "现金", "储值卡", "信用卡", "代金券", "积分", "支付宝", "微信", "其它1", "其它2").
// The second and third read their rows from DataSet1 (P_Name, P_Unit, zsl / sl, zje, zhj, P_ID, Dj).
#include "common/print/report_template.h"

#include <QString>

#include <optional>

enum class THandoverReport { Totals = 0, Summary = 1, Lines = 2 };
enum class THandoverLayout { Roll76, Roll58, Page };

// The layout of a receipt mode ([F_xp] RadioButton1): 1 the 76 mm roll, 3 the 58 mm roll, else the page.
THandoverLayout HandoverLayoutOfMode(int receiptMode);
// The template's base name in report/, e.g. "jbtj76".
QString HandoverTemplateName(THandoverReport report, THandoverLayout layout);
// The template file; nothing, with the reason in `error`, when it is missing or unreadable.
std::optional<TReportTemplate> LoadHandoverTemplate(THandoverReport report, THandoverLayout layout, QString* error = nullptr);
// The names of the twelve amounts in their order, as variables and as the first report shows them.
const QStringList& HandoverAmountNames();
