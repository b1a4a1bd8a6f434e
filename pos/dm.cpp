/*
 * Makes one data module reachable as DM and hooks its connection into the shared gateway;
 * destruction unhooks both before closing them.
 */
#include "pos/dm.h"

#include "common/net/server_gateway.h"
#include "common/print/member_receipts.h"
#include "pos/print/till_receipts.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent)
{
    DM = this;
    setObjectName("DM");
    CDS_Czy.setObjectName("CDS_Czy");
    CDS_XS_DD.setObjectName("CDS_XS_DD");
    CDS_hy.setObjectName("CDS_hy");
    SetServerConnection(&Con1);
    SetReceiptSettingsSection(QStringLiteral("F_xp")); // the till's receipt settings; the member receipts too
    UseTillReceiptStyle();
}

TDM::~TDM()
{
    // Cleared when it still points at this Local; another database set since then stays.
    if (LocalSql() == &Local) SetLocalSql(nullptr);
    SetServerConnection(nullptr);
    Server.reset();
    Con1.Close();
    Local.Close();
    if (DM == this) DM = nullptr;
}
