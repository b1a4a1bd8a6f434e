#pragma once
// The trees of the rights editor: one node per module of the rights table with a three-state check
// box, one checkable child per position in position order. A rights string loads into a module node
// (position p ticked exactly when character p is "1"; positions beyond the string cleared, characters
// beyond the module ignored) and a module node yields its string at the module's full length. The
// module node shows ticked, partly ticked or cleared as its positions are, and ticking or clearing it
// ticks or clears all its positions.
#include "engine/rights/rights_table.h"

#include <QString>

#include <span>

class QTreeWidget;
class QTreeWidgetItem;

// Fills the tree with the modules' nodes (the tree is cleared first).
void BuildRightsTree(QTreeWidget* tree, std::span<const engine::rights::RightsModule> modules);

// The node of module `index` (in tree order); null when there is none.
QTreeWidgetItem* ModuleNode(const QTreeWidget* tree, int index);

void LoadModuleRights(QTreeWidgetItem* moduleNode, const QString& rights);
QString ModuleRights(const QTreeWidgetItem* moduleNode);

// The strings of every module node in tree order, and loading them back in the same order (a missing
// string loads as empty).
QStringList TreeRights(const QTreeWidget* tree);
void LoadTreeRights(QTreeWidget* tree, const QStringList& rights);
