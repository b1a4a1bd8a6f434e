#pragma once
// A text object of a report layout built in code (the shipped layouts and their fallbacks).
#include "common/print/report_template.h"

inline TReportObject ReportTextObject(double x, double y, double w, double h, const QString& text, double size, bool bold = false,
                                      THAlign align = THAlign::Left)
{
    TReportObject o;
    o.kind = TObjectKind::Text;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.text = text;
    o.fontSize = size;
    o.bold = bold;
    o.align = align;
    return o;
}
