/*
 * Keeps one connection and one proxy to the catalogue server and runs the calls through them.
 * CallCatalogue probes first, and the probe connects from the settings file when needed, so
 * callers have nothing to open. The call then fills the shared Result_Str and iRet, and a failure
 * becomes a message and the answer false. The proxy refers to the connection, so both are closed
 * and renewed together.
 */
#include "common/net/catalogue_gateway.h"

#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"

std::unique_ptr<pCCU_Spxx::TServerMethods1Client> Server_Spxx;

namespace {
const QString kSection = QStringLiteral("Spxx_Server");
const QString kCatalogueDefaultPort = QStringLiteral("8880");
} // namespace

TDSConnection& Con2()
{
    static TDSConnection connection;
    return connection;
}

void GetCatalogueServer(QString& server_name, QString& server_port)
{
    TIniFile ini(SysSetupFile());
    server_name = ini.ReadString(kSection, QStringLiteral("server_name")).trimmed();
    server_port = ini.ReadString(kSection, QStringLiteral("server_port")).trimmed();
    if (server_port.isEmpty()) server_port = kCatalogueDefaultPort;
}

void SetCatalogueServer(const QString& server_name, const QString& server_port)
{
    TIniFile ini(SysSetupFile());
    ini.WriteString(kSection, QStringLiteral("server_name"), server_name);
    ini.WriteString(kSection, QStringLiteral("server_port"), server_port);
}

bool Load_Server_Spxx(const QString& HostName, const QString& port)
{
    try {
        TDSConnection& con = Con2();
        con.Close();
        // The old proxy is dropped before connecting and a new one made only after success, so a
        // failed open leaves Server_Spxx empty and the next probe goes straight to reconnecting.
        Server_Spxx.reset();
        con.HostName = HostName;
        con.Port = port;
        con.DSAuthenticationUser = sGUID;
        con.DSAuthenticationPassword = AuthenticationPassword();
        con.Open();
        if (!con.Connected()) return false;
        Server_Spxx = std::make_unique<pCCU_Spxx::TServerMethods1Client>(con);
        return true;
    } catch (...) {
        return false;
    }
}

bool Test_Net_Spxx()
{
    if (Server_Spxx) {
        try {
            // The echoed text is ignored: a return proves the line works, and an exception falls
            // through to the reconnect.
            Server_Spxx->EchoString(QString());
            return true;
        } catch (...) {
        }
    }
    Server_Spxx.reset();
    QString host, port;
    GetCatalogueServer(host, port);
    return Load_Server_Spxx(host, port);
}

bool CallCatalogue(const TCatalogueCall& call)
{
    TCursorGuard cursor;
    try {
        if (!Test_Net_Spxx()) throw EServerError(QStringLiteral("连接服务器失败！"));
        // The call works on a copy that starts with the current text. Result_Str and iRet are set
        // only once it has returned, so an exception leaves both as they were.
        QString answer = Result_Str;
        const int code = call(*Server_Spxx, answer);
        Result_Str = answer;
        iRet = code;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromStdString(e.what()));
        return false;
    }
    // Reached only when the call returned; a nonzero code is reported with the text the server
    // sent.
    if (iRet != 0) {
        ShowMessage(QStringLiteral("服务器返回错误！") + Result_Str);
        return false;
    }
    return true;
}

void CloseCatalogue()
{
    Server_Spxx.reset();
    Con2().Close();
}
