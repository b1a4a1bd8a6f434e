#include "pos/sale/grid_routines.h"

#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"

#include <QHash>
#include <QTreeWidget>

namespace pos {

void SetDBGrid(QObject* form)
{
    if (!form) return;
    for (TDBGridEh* grid : form->findChildren<TDBGridEh*>()) {
        SetDBGridStyle(grid);
        grid->setPalette(QPalette()); // the till's screens keep their own colours
    }
}

namespace {

struct TClassNode {
    QString id, code, caption;
};

void AddChildren(const QString& parentCode, QTreeWidgetItem* parent, QTreeWidget* tree,
                 const QMultiHash<QString, TClassNode>& byParent, int depth)
{
    if (depth > 64) return; // a code that is its own ancestor ends here
    QList<TClassNode> children = byParent.values(parentCode);
    std::reverse(children.begin(), children.end()); // QMultiHash gives the last added first
    for (const TClassNode& c : children) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, c.caption);
        node->setData(0, Qt::UserRole, c.code);
        node->setData(0, Qt::UserRole + 1, c.id);
        AddChildren(c.code, node, tree, byParent, depth + 1);
    }
}

} // namespace

bool LoadTree_Splx(QTreeWidget* tree)
{
    if (!tree) return false;
    TClientDataSet rows;
    if (!Select_SQL(QStringLiteral("select id,Father_Num,Child_Num,NoteName from Part_Class "), rows)) return false;
    QMultiHash<QString, TClassNode> byParent;
    for (rows.First(); !rows.Eof(); rows.Next())
        byParent.insert(rows.FieldByName(QStringLiteral("Father_Num")).AsString().trimmed(),
                        {rows.FieldByName(QStringLiteral("id")).AsString(), rows.FieldByName(QStringLiteral("Child_Num")).AsString().trimmed(),
                         rows.FieldByName(QStringLiteral("NoteName")).AsString()});
    AddChildren(QStringLiteral("0"), nullptr, tree, byParent, 0);
    if (tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setExpanded(true);
    return true;
}

} // namespace pos
