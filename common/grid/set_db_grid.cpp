/*
 * Configures grids in two passes: a look shared by all of them, then the selection, editing, hint
 * and title-click behaviour picked by the grid's Tag. SetDBGrid walks a form's object tree and
 * hands each TDBGridEh it finds to SetDBGridStyle, so a grid created after that call needs a call
 * of its own.
 */
#include "common/grid/set_db_grid.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/ds_sort.h"

#include <QFrame>
#include <QHeaderView>
#include <QPalette>

namespace {

void ApplyCommonLook(TDBGridEh* grid)
{
    grid->setFrameShape(QFrame::StyledPanel);
    grid->horizontalHeader()->setStretchLastSection(false);       // no automatic fitting of widths
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionsClickable(true);         // every title is a button
    grid->verticalHeader()->setVisible(true);                     // row indicator and record number
    // Changing one role in a copy and setting it back leaves the grid's other colours as they
    // were.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(kGridBackgroundRgb));
    grid->setPalette(palette);
    grid->setShowGrid(true);
    grid->SetExtendVertLines(true);
    grid->SetEnterAsTab(true);
    grid->SetAutoSortMarking(true);
    grid->setTabKeyNavigation(true);
}

void ApplyTag(TDBGridEh* grid)
{
    switch (grid->Tag()) {
    case 0:
        grid->SetRowSelect(true);
        grid->SetEditing(false);
        grid->OnTitleBtnClick = DsSort;
        break;
    case 1:
        grid->SetRowSelect(false);
        grid->SetEditing(true);
        // Clearing the handler matters when a grid is styled again after its Tag was 0 or 2: its
        // titles would otherwise go on sorting.
        grid->OnTitleBtnClick = nullptr;
        break;
    case 2:
        grid->SetShowHint(true);
        grid->OnTitleBtnClick = DsSort;
        break;
    default:
        break;
    }
}

} // namespace

void SetDBGridStyle(TDBGridEh* grid)
{
    if (!grid) return;
    ApplyCommonLook(grid);
    ApplyTag(grid);
}

void SetDBGrid(QObject* Sender)
{
    if (!Sender) return;
    // findChildren searches at every depth, so grids inside panels and tab pages are reached;
    // Sender itself is not among the results.
    for (TDBGridEh* grid : Sender->findChildren<TDBGridEh*>()) SetDBGridStyle(grid);
}
