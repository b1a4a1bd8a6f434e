#pragma once
// The till's global state: set by the start-up wizard and the login, read by every till screen.
#include "common/lists/list_globals.h" // Setup_ygxx: the clerk list holds only the staff of the operator's branch
#include "engine/common/money.h"

#include <QString>

// NetMode of Net_zt.
constexpr int kNetOnline = 1;
constexpr int kNetOffline = 2;

extern int Net_zt;              // kNetOnline: SQL goes to the server; kNetOffline: to the local database
extern QString Posqx;           // the operator's till rights (U_POS); character n is right n, "0" denies
extern QString u_mryg;          // the operator's default clerk
extern engine::Money u_yhje;    // the operator's highest discount amount per checkout
extern QString DLsj;            // login time, the start of the shift
extern int POSws;               // rounding of the amount due at checkout
extern bool POSws_zt;
extern bool P_MinimumPrice_TS;  // warn about lines below the minimum price
extern bool SelectMH;           // product lookup by partial match
extern bool Fkc;                // selling is allowed without stock
extern int xfjf;                // points value rate when paying with points
extern bool KX_Open;            // the customer display is open

// SysSetup.ini [user] SoftVer: 0 hosted server, 1 one machine with a local server, 2 and above a
// networked server with offline selling.
int SoftVer();
// Offline selling, the local upload and the exit upload question exist from SoftVer 2 up.
bool OfflineSellingExists();

// Right n (from 1) of Posqx: denied only by a "0" at that position.
bool PosRight(int position);
// The same, and when it is denied the notice "您没有权限操作该功能！"; true when allowed.
bool CheckPosRight(int position);

// Switches the SQL gateway between the server and the local database and sets Net_zt.
void SetNetMode(int mode);

// The client version the till reports at login.
constexpr int kTillClientVersion = 61;
