#pragma once
// What the master lists share around their grid: the context menu ("设置显示列", the list's own
// actions, "导    出", "打    印") and the export and print of the grid.
#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QMenu;
class TDBGridEh;

// Exports the grid to an Excel file (SaveExcel); an error writing the file is shown, not raised.
void ExportList(TDBGridEh* grid);
// Print preview of the grid under the title.
void PrintList(TDBGridEh* grid, const QString& title);

// The grid's context menu: "设置显示列", one item per (caption, button) that clicks the button, then
// "导    出" and "打    印" (title: the print title). Owned by the grid.
QMenu* ListPopupMenu(TDBGridEh* grid, std::initializer_list<std::pair<QString, QAbstractButton*>> actions,
                     const QString& printTitle);
