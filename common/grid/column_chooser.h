#pragma once
// SeTtitle: the column chooser of one grid (TF_SeTtitle). The choice lives in the grid and reaches
// Grid.ini when the screen closes.
#include <functional>

class TDBGridEh;

void SeTtitle(TDBGridEh* T_DBGridEh);

// The right to choose columns is U_Other position 9. The program installs its rights check, which
// shows the rights notice itself when the right is denied:
//     SetColumnChooserRightCheck([] { return CheckRight(qxOther, 9); });
// Until one is installed every operator may choose columns.
void SetColumnChooserRightCheck(std::function<bool()> check);
