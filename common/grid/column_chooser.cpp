/*
 * Lets the operator tick which grid columns are shown: it asks the installed rights check, fills a
 * dialog from the grid, and on acceptance writes the ticks back.
 */
#include "common/grid/column_chooser.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/f_se_ttitle.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"

namespace {

// The local static is built on first use, so the check can be installed at any point of start-up.
std::function<bool()>& RightCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

void SetColumnChooserRightCheck(std::function<bool()> check) { RightCheck() = std::move(check); }

void SeTtitle(TDBGridEh* T_DBGridEh)
{
    if (!T_DBGridEh) return;
    if (RightCheck() && !RightCheck()()) return;

    TCursorGuard cursor;
    TF_SeTtitle dialog(T_DBGridEh->window());
    // Taken once and used for both loops, since a tick is matched to its column by position alone.
    const QList<int> columns = T_DBGridEh->ColumnsInGridOrder();
    for (int column : columns) dialog.AddColumn(T_DBGridEh->ColumnTitle(column), T_DBGridEh->ColumnVisible(column));
    cursor.restore();

    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Entry i stands for the i-th column in grid order.
    for (int i = 0; i < columns.size() && i < dialog.ColumnCount(); ++i)
        T_DBGridEh->SetColumnVisible(columns[i], dialog.Checked(i));
}
