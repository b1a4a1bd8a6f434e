#pragma once
// The till's variants of the shared grid routines. Sorting by a title click (DsSort) and the column
// chooser (SeTtitle, no right asked at the till) are the shared ones of common/grid.
#include "common/grid/column_chooser.h"
#include "common/grid/ds_sort.h"

class QObject;
class QTreeWidget;

namespace pos {

// Every grid of the form gets the shared look and its kind by tag (0 read-only list sorted by a title
// click, 1 editable line grid, 2 sortable list with hints), but none of the back office's colours.
void SetDBGrid(QObject* form);

// The product classes of Part_Class into an empty tree, through the SQL gateway (online or offline):
// each class a node captioned with its name under its parent's node, from the root parent "0"; the
// node keeps the class code (Qt::UserRole) and id (Qt::UserRole + 1). The first node is expanded.
bool LoadTree_Splx(QTreeWidget* tree);

} // namespace pos


