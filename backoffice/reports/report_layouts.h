#pragma once
// The report screens keep the layouts of some of their grids in Grid.ini (section = the form's name),
// not of all: the detail lists keep their designed layout.
#include <QList>

class QWidget;
class TDBGridEh;

void RestoreReportGridLayouts(QWidget* form, const QList<TDBGridEh*>& grids);
void SaveReportGridLayouts(QWidget* form, const QList<TDBGridEh*>& grids);
