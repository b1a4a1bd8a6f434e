#pragma once
// The second connection Con2 to the product-catalogue server, its proxy Server_Spxx, the probe
// Test_Net_Spxx and the call wrapper of the two screens that use it (the product dialog's barcode
// look-up and the class update). The connection stays closed until the first catalogue call of the
// run; the probe reopens it whenever a call finds it broken. UI thread only.
//
// The endpoint is a setting with no built-in host: SysSetup.ini [Spxx_Server] server_name and
// server_port, the port "8880" when empty.
#include "common/net/catalogue_client.h"

#include <functional>
#include <memory>

extern std::unique_ptr<pCCU_Spxx::TServerMethods1Client> Server_Spxx;

TDSConnection& Con2();

void GetCatalogueServer(QString& server_name, QString& server_port);
void SetCatalogueServer(const QString& server_name, const QString& server_port);

// (Re)opens Con2 at the endpoint and makes a new Server_Spxx; false (never an error) when that fails.
bool Load_Server_Spxx(const QString& HostName, const QString& port);
// The probe before every catalogue call: EchoString on the proxy; when there is none or it fails,
// one reconnect at the endpoint setting.
bool Test_Net_Spxx();

// The server call wrapper with Test_Net_Spxx and Server_Spxx: hourglass, probe ("连接服务器失败！"),
// the call with Result_Str, iRet := result, and the messages of a failure. True when iRet is 0.
using TCatalogueCall = std::function<int(pCCU_Spxx::TServerMethods1Client& server, QString& message)>;
bool CallCatalogue(const TCatalogueCall& call);

// Closes Con2 and releases the proxy (program end, tests).
void CloseCatalogue();
