/*
 * Moves the layouts of all grids found below a form, at any depth, to and from one ini file, with
 * the form's object name as the section. A form without a name or without grids is skipped before
 * the file is opened.
 */
#include "common/grid/grid_layout.h"

#include "common/grid/db_grid_eh.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"

#include <QWidget>

QString GridIniFileName() { return ProgramFile(QStringLiteral("Grid.ini")); }

void RestoreGridLayouts(QWidget* form)
{
    if (!form || form->objectName().isEmpty()) return;
    const QList<TDBGridEh*> grids = form->findChildren<TDBGridEh*>();
    if (grids.isEmpty()) return;
    TIniFile ini(GridIniFileName());
    for (TDBGridEh* grid : grids)
        grid->RestoreGridLayoutIni(ini, form->objectName(),
                                   grpColIndexEh | grpColWidthsEh | grpColVisibleEh | grpRowHeightEh |
                                       grpDropDownRowsEh | grpDropDownWidthEh);
}

bool SaveGridLayouts(QWidget* form)
{
    // Having nothing to save counts as success.
    if (!form || form->objectName().isEmpty()) return true;
    const QList<TDBGridEh*> grids = form->findChildren<TDBGridEh*>();
    if (grids.isEmpty()) return true;
    TIniFile ini(GridIniFileName());
    // Auto-save is off so that the grids' changes go out together in UpdateFile, whose result is
    // returned.
    ini.setAutoSave(false);
    for (TDBGridEh* grid : grids) grid->SaveGridLayoutIni(ini, form->objectName(), false);
    return ini.UpdateFile();
}
