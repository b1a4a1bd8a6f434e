/*
 * Publishes the data module as DM and Con1 as the server connection, withdrawing that connection
 * before closing it on destruction.
 */
#include "backoffice/core/dm.h"

#include "common/net/server_gateway.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent)
{
    DM = this;
    setObjectName("DM");
    CDS_Czy.setObjectName("CDS_Czy");
    SetServerConnection(&Con1);
}

TDM::~TDM()
{
    SetServerConnection(nullptr);
    Server.reset();
    Con1.Close();
    Con2.Close();
    if (DM == this) DM = nullptr;
}
