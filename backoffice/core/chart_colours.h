#pragma once
// The series colours of every chart: series i takes ys[i mod 9].
#include <QColor>

extern QColor ys[9];

// Red, maroon, green, fuchsia, purple, blue, lime, yellow, aqua.
void Set_Ys();
QColor SeriesColour(int series);
