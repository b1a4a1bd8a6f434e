#pragma once
// The two cached lists kept here: the operator's warehouses and the units of measure.

// Refills Ware_Name with the warehouses of U_Ware for the operator U_Name (at login and after
// system initialization). A failed query leaves the list as it was.
void Get_Ware();

// Refills Unit_List from the remote method Get_dwxx (when the parameters are loaded, when the units
// screen closes, after system initialization). A failed call leaves the list as it was.
void Get_dwxx();
