#pragma once
// Globals of the list fillers: the cached units of measure and the staff-by-branch parameter.
// (The operator's warehouses Ware_Name are a login global: common/core/public_globals.h.)
#include <QStringList>

extern QStringList Unit_List; // units of measure, refilled by Get_dwxx
extern bool Setup_ygxx;       // Sys_Setup.Setup_ygxx: staff lists offer only the operator's branch
