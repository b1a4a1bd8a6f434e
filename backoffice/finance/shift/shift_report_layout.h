#pragma once
// The one-page report "操作员交班统计" of the shift takings: a table of items and amounts in three
// sections (stock, sales and profit, takings), each amount "￥" and its variable. The program ships it
// as report/czyjbtj.dkr (made from the layout here, which it falls back on when the file is missing).
#include "common/print/report_template.h"

#include <QString>

// "czyjbtj": the template's base name in report/.
QString ShiftTakingsTemplateName();
// The built-in layout.
TReportTemplate ShiftTakingsTemplate();
// The shipped file when it loads, else the built-in layout.
TReportTemplate LoadShiftTakingsTemplate();
