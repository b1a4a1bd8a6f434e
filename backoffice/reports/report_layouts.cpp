/*
 * Carries a form's grid layouts to and from one ini file under the form's object name, so a layout
 * comes back only while that name stays the same.
 */
#include "backoffice/reports/report_layouts.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/settings/ini_file.h"

#include <QWidget>

void RestoreReportGridLayouts(QWidget* form, const QList<TDBGridEh*>& grids)
{
    if (!form || form->objectName().isEmpty() || grids.isEmpty()) return;
    TIniFile ini(GridIniFileName());
    for (TDBGridEh* grid : grids)
        grid->RestoreGridLayoutIni(ini, form->objectName(),
                                   grpColIndexEh | grpColWidthsEh | grpColVisibleEh | grpRowHeightEh | grpDropDownRowsEh |
                                       grpDropDownWidthEh);
}

void SaveReportGridLayouts(QWidget* form, const QList<TDBGridEh*>& grids)
{
    if (!form || form->objectName().isEmpty() || grids.isEmpty()) return;
    TIniFile ini(GridIniFileName());
    // The grids' changes are gathered first and go out together in the UpdateFile below.
    ini.setAutoSave(false);
    for (TDBGridEh* grid : grids) grid->SaveGridLayoutIni(ini, form->objectName(), false);
    ini.UpdateFile();
}
