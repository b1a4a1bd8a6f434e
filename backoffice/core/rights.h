#pragma once
// The operator's rights and the one rule by which every screen tests a right.
//
// Qx[1] .. Qx[7] hold the rights strings of the modules (U_Setup, U_Purchase, U_Sale, U_Kc, U_Money,
// U_Other, U_Member); character n (from 1) is right n of its module, "1" allows it. A position that the
// string does not have is denied: a right is only given by an explicit "1". The operator "admin"
// (spelled exactly so) keeps every right of every module.
#include "engine/rights/rights_table.h"

#include <QString>

extern QString Qx[9]; // entries 0 and 8 are never set

// The modules of Qx by their entry.
enum QxModuleEntry : int { qxSetup = 1, qxPurchase = 2, qxSale = 3, qxStock = 4, qxMoney = 5, qxOther = 6, qxMember = 7 };

// The rights table's module of Qx entry `module` (1 U_Setup .. 7 U_Member); null for any other entry.
const engine::rights::RightsModule* QxModule(int module);
// The caption of a right as the rights editor shows it ("8、客户设置"); empty for a position the module
// does not have.
QString RightCaption(int module, int position);

// Whether right `position` of module `module` is allowed (no message).
bool HasRight(int module, int position);
// The rights check of the screens: when the right is denied, shows the rights notice TF_Popedom and
// returns false; the caller then does nothing else.
bool CheckRight(int module, int position);

// Loads the rights strings, Uses_ID, Chain_ID and Chain_Name from the current row of DM->CDS_Czy
// (the operator the server has just admitted).
void Set_Czy_Qx();

// Connects the main window's entry rights check (CheckEntryRight) to CheckRight (called once by the
// program's entry).
void InstallEntryRightsCheck();
