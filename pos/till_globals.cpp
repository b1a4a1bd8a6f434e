/*
 * Holds the till's shared state with its start values, and answers rights and network-mode
 * questions from it.
 */
#include "pos/till_globals.h"

#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/messages.h"
#include "pos/dm.h"

int Net_zt = kNetOnline;
QString Posqx;
QString u_mryg;
engine::Money u_yhje;
QString DLsj;
int POSws = 0;
bool POSws_zt = false;
bool P_MinimumPrice_TS = false;
bool SelectMH = false;
bool Fkc = false;
int xfjf = 0;
bool KX_Open = false;

int SoftVer() { return SysSetupIni().ReadInteger("user", "SoftVer", 0); }

bool OfflineSellingExists() { return SoftVer() >= 2; }

bool PosRight(int position)
{
    // Positions outside Posqx are allowed: with "101", right 2 is denied and right 4 granted, as
    // is everything while Posqx is empty.
    if (position < 1 || position > Posqx.size()) return true;
    return Posqx.at(position - 1) != QLatin1Char('0');
}

bool CheckPosRight(int position)
{
    if (PosRight(position)) return true;
    InfoBox(QStringLiteral("您没有权限操作该功能！"));
    return false;
}

void SetNetMode(int mode)
{
    Net_zt = mode;
    // DM is tested first because Local is reached through it.
    SetLocalSql(mode == kNetOffline && DM ? &DM->Local : nullptr);
}
