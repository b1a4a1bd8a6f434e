#include "pos/sale/grid_routines.h"

#include "common/data/client_data_set.h"
#include "common/data/data_set_model.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace pos {

namespace {

// The widest text a column shows, by what the column holds; empty for other text.
QString ColumnSample(const TDBGridEh* grid, int column)
{
    const TGridColumn& c = grid->Model()->Columns().value(column);
    if (c.Decimals >= 0 || c.Footer == TFooterKind::Sum) return QStringLiteral("-123456.78");
    if (c.FieldName.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0) return QStringLiteral("LS2026121601-T9-5001");
    if (c.FieldName.contains(QStringLiteral("Date"), Qt::CaseInsensitive)) return QStringLiteral("2026-12-16 10:00:00");
    return {};
}

// A column of amounts, sale numbers or times is wide enough for a whole one; every column for its title.
void WidenColumns(TDBGridEh* grid)
{
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        const QString sample = ColumnSample(grid, c);
        const int needed = std::max(sample.isEmpty() ? 0 : metrics.horizontalAdvance(sample) + 12, grid->horizontalHeader()->sectionSizeHint(c));
        if (grid->ColumnWidth(c) < needed) grid->SetColumnWidth(c, needed);
    }
}

class TWidenOnShow : public QObject {
public:
    explicit TWidenOnShow(TDBGridEh* grid) : QObject(grid), grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == grid_ && event->type() == QEvent::Show) WidenColumns(grid_);
        return false;
    }

private:
    TDBGridEh* grid_;
};

} // namespace

void SetDBGrid(QObject* form)
{
    if (!form) return;
    for (TDBGridEh* grid : form->findChildren<TDBGridEh*>()) {
        SetDBGridStyle(grid);
        grid->setPalette(QPalette()); // the till's screens keep their own colours
        WidenColumns(grid);
        // A load with other fields, or a layout restored from Grid.ini, lays the columns out afresh.
        if (!grid->property("dkWidened").toBool()) {
            grid->setProperty("dkWidened", true);
            QObject::connect(grid->Model(), &QAbstractItemModel::modelReset, grid, [grid] { WidenColumns(grid); }, Qt::QueuedConnection);
            grid->installEventFilter(new TWidenOnShow(grid));
        }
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
