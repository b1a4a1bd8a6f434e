/*
 * Builds a two-level check-box tree from the rights table and converts between its ticks and
 * strings of "0" and "1". BuildRightsTree has to run first, because loading and reading walk
 * whatever nodes the tree holds. Strings and modules are paired by index alone, so both sides must
 * keep the same module order.
 */
#include "backoffice/masterdata/organisation/rights_tree.h"

#include <QTreeWidget>

void BuildRightsTree(QTreeWidget* tree, std::span<const engine::rights::RightsModule> modules)
{
    tree->clear();
    tree->setHeaderHidden(true);
    for (const engine::rights::RightsModule& module : modules) {
        auto* node = new QTreeWidgetItem(tree, {QString::fromUtf8(module.caption)});
        // Qt::ItemIsAutoTristate lets Qt derive the module's state from its positions and pass a
        // click on it down to them, so no state is set for the module here.
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        node->setData(0, Qt::UserRole, QString::fromLatin1(module.column));
        for (const char* caption : module.positions) {
            auto* position = new QTreeWidgetItem(node, {QString::fromUtf8(caption)});
            position->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Qt draws no check box for an item without a check state, so even the cleared state
            // is set.
            position->setCheckState(0, Qt::Unchecked);
        }
    }
}

QTreeWidgetItem* ModuleNode(const QTreeWidget* tree, int index)
{
    return index >= 0 && index < tree->topLevelItemCount() ? tree->topLevelItem(index) : nullptr;
}

void LoadModuleRights(QTreeWidgetItem* moduleNode, const QString& rights)
{
    // With three positions and the string "10", the first is ticked and the other two are cleared;
    // the length test keeps at() inside the string.
    for (int p = 0; p < moduleNode->childCount(); ++p)
        moduleNode->child(p)->setCheckState(0, p < rights.size() && rights.at(p) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
}

QString ModuleRights(const QTreeWidgetItem* moduleNode)
{
    QString rights;
    rights.reserve(moduleNode->childCount());
    for (int p = 0; p < moduleNode->childCount(); ++p)
        rights += moduleNode->child(p)->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return rights;
}

QStringList TreeRights(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << ModuleRights(tree->topLevelItem(i));
    return out;
}

void LoadTreeRights(QTreeWidget* tree, const QStringList& rights)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) LoadModuleRights(tree->topLevelItem(i), rights.value(i));
}
