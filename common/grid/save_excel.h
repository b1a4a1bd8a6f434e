#pragma once
// SaveExcel: exports every row of a grid to an Excel workbook (.xlsx) that the user names: the visible
// columns in the order the grid shows them, under their titles (and the title bands above them, when
// the grid has bands), then the sum footer when the grid has one. Text stays text (Chinese included),
// numbers are numbers, money has two decimals. Ends with "导出完成！". An empty grid exports nothing;
// cancelling the save dialog does nothing; a file that cannot be written raises its error to the caller.
#include <QString>

#include <functional>

class QWidget;
class TDBGridEh;

void SaveExcel(TDBGridEh* sDBGridEh);

// The file written for the chosen name: ".xlsx" is added unless the name already ends with it (in any
// case), so "a.xls" becomes "a.xls.xlsx" and "a.XLSX" stays.
QString ExcelFileName(const QString& chosen);

// Writes the workbook; std::runtime_error when it cannot (nothing is left behind then).
void ExportGridToXlsx(TDBGridEh* grid, const QString& fileName);

// The save dialog SaveExcel asks for the file name: the chosen name, or empty when cancelled. By
// default a file dialog "SaveDialog1" shown through ShowModal; tests give a name instead.
using TSaveFileDialog = std::function<QString(QWidget* parent)>;
void SetSaveExcelDialog(TSaveFileDialog dialog);   // empty: the file dialog again
