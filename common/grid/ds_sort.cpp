/*
 * Turns the sort marker of a column title into an index on the grid's data set. DsSort first lets
 * Sortable turn down unsuitable columns, then replaces the index in use and puts the marker back
 * on the title. A grid or column that fails the check leaves the current sort as it is.
 */
#include "common/grid/ds_sort.h"

#include "common/grid/db_grid_eh.h"

namespace {

const QString kSortIndex = QStringLiteral("px");

bool Sortable(TDBGridEh* grid, int column)
{
    TClientDataSet* ds = grid->DataSet();
    if (!ds || !ds->Active() || column < 0 || column >= grid->ColumnCount()) return false;
    const QString field = grid->ColumnFieldName(column);
    const int index = ds->FieldIndex(field);
    if (index < 0 || field.compare(QLatin1String("P_SelectZt"), Qt::CaseInsensitive) == 0) return false;
    const engine::FieldType type = ds->Fields()[static_cast<std::size_t>(index)].type;
    return type != engine::FieldType::Memo && type != engine::FieldType::Blob;
}

} // namespace

void DsSort(TDBGridEh* grid, int SortColumn)
{
    if (!grid || !Sortable(grid, SortColumn)) return;
    TClientDataSet* ds = grid->DataSet();
    // Read before the index changes: clearing it reloads the grid, which drops the marker.
    const TSortMarkerEh marker = grid->SortMarker(SortColumn);
    if (!ds->IndexName().isEmpty()) {
        const QString old = ds->IndexName();
        ds->SetIndexName(QString());
        ds->DeleteIndex(old);
    }
    // "px" can still exist while no index name is set, so it is deleted here to free the name for
    // AddIndex.
    if (ds->HasIndex(kSortIndex)) ds->DeleteIndex(kSortIndex);
    ds->AddIndex(kSortIndex, grid->ColumnFieldName(SortColumn), marker != smDownEh);
    ds->SetIndexName(kSortIndex);
    grid->SetSortMarker(SortColumn, marker == smDownEh ? smDownEh : smUpEh);
}
