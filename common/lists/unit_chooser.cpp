/*
 * Offers a product's one or two units in a combo box with a three-column model and a table as its
 * drop-down. Set_P_A_Unit prepares the combo through columnModel, removes the old rows and adds
 * the main unit before the auxiliary one, an order that fixes their indexes at 0 and 1.
 */
#include "common/lists/unit_chooser.h"

#include "common/data/client_data_set.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Gives the combo a three-column model and a drop-down that shows all three columns (once).
QStandardItemModel* columnModel(QComboBox* combo)
{
    // A QComboBox starts out with a QStandardItemModel, so a new one is made only if the combo was
    // given another kind.
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model) {
        model = new QStandardItemModel(combo);
        combo->setModel(model);
    }
    model->setColumnCount(3);
    combo->setModelColumn(UnitNameColumn);
    // An existing table view shows that the combo was prepared by an earlier call, so it is kept.
    if (!qobject_cast<QTableView*>(combo->view())) {
        auto* view = new QTableView(combo);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setShowGrid(false);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        combo->setView(view);
    }
    return model;
}

void addUnitRow(QStandardItemModel* model, const QString& kind, const QString& unit, const QString& conversion)
{
    model->appendRow({new QStandardItem(kind), new QStandardItem(unit), new QStandardItem(conversion)});
}

} // namespace

void Set_P_A_Unit(TClientDataSet& CDS, QComboBox* ColumnComboBox1)
{
    QStandardItemModel* model = columnModel(ColumnComboBox1);
    // clear() removes the rows but keeps the three columns set just before.
    ColumnComboBox1->clear();
    addUnitRow(model, QStringLiteral("主单位"), CDS.FieldByName(QStringLiteral("P_Unit")).AsString(), QString());
    const QString auxiliary = CDS.FieldByName(QStringLiteral("P_A_Unit")).AsString();
    // A text of spaces alone counts as no auxiliary unit.
    if (!auxiliary.trimmed().isEmpty())
        addUnitRow(model, QStringLiteral("辅助单位"), auxiliary, CDS.FieldByName(QStringLiteral("Unit_Connec_BZ")).AsString());
    ColumnComboBox1->setCurrentIndex(0);
}
