#pragma once
// The grid layouts of a screen in Grid.ini beside the program: one section per screen, named after the
// form's Name (objectName; for a tab screen the name it was opened under), holding the column order,
// widths and visibility, row height and drop-down sizes of each of its grids.
//
//   creation:  SetDBGrid(this); RestoreGridLayouts(this);
//   close:     SaveGridLayouts(this);
#include <QString>

class QWidget;

// "Grid.ini" in the program's folder.
QString GridIniFileName();

// Restores every grid of the form from its section (sort markers are not restored).
void RestoreGridLayouts(QWidget* form);
// Saves every grid of the form to its section, without erasing the section first. False when the file
// could not be written (the layouts are then simply not kept).
bool SaveGridLayouts(QWidget* form);
