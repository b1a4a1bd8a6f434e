#pragma once
// PrintGrid: the print preview of a grid with Title as the report title (the grid printer
// "PrintDBGridEh1"): fitted to the page width, margins in millimetres, the page footer
// "第&[Page]页/共&[Pages]页     打印时间：&[Date] &[Time] " on every page. An empty grid prints nothing.
#include <QString>

class TDBGridEh;

void PrintGrid(TDBGridEh* pDBGridEh, const QString& Title);
