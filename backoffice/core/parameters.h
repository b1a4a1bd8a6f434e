#pragma once
// The account set's parameters (table Sys_Setup) and company data (table Company), loaded at start-up
// and at every change of account set. Every global keeps its value when a load fails.
#include "common/lists/list_globals.h" // Setup_ygxx, which the list fillers read too

#include <QString>

// Parameters.
extern int htxsw;            // decimals of money amounts in the back office, 0 to 4
extern int Tm_lx;            // what a barcode label prints: 0 barcode, 1 product number, 2 number when no barcode
extern bool Setup_Kcdb;      // stock transfers need an audit
extern bool Setup_Kcdb_Cbj;  // transfer lines at cost (else at the retail price)

// Company data printed on documents.
extern QString C_Name;
extern QString C_Address;
extern QString C_PostalCode;
extern QString C_Fax;
extern QString C_Tel;
extern QString C_Net;

// Parameters, the card-reader settings (copied into Sys_Setup.ini [IC]), then the lists of
// sizes (规格), models, units and shelf places.
void Set_Setup();
// The company globals from the first row of Company.
void Set_Company();

// Lets the main window read the transfer-audit parameter (called once by the program's entry).
void InstallParameterHooks();
