#pragma once
// SetDBGrid: gives every grid of a form the common look and its kind by Tag. Called first thing when a
// form with grids is created: SetDBGrid(this).
//
//   Tag 0  read-only list: whole-row selection, no editing, a click on a title sorts (DsSort)
//   Tag 1  editable line grid of a document: cell editing, no row selection, no sort
//   Tag 2  sortable list with hints: selection and editing as the form set them, hints, DsSort
//   other  only the common look
class QObject;
class TDBGridEh;

// The background of every grid: red 231, green 245, blue 251.
constexpr unsigned kGridBackgroundRgb = 0xE7F5FB;

void SetDBGrid(QObject* Sender);
// The same for one grid.
void SetDBGridStyle(TDBGridEh* grid);
