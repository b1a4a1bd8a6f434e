/*
 * Loads two global string lists from the server, one by a plain query and the other by a remote
 * method that returns a whole data packet. Each global is assigned only after its fetch succeeded.
 */
#include "common/lists/cached_lists.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"

void Get_Ware()
{
    TCursorGuard cursor;
    TClientDataSet cds;
    if (!Select_SQL(QStringLiteral("select * from U_Ware where u_name=") + QuotedStr(U_Name), cds)) return;
    Ware_Name = FieldTexts(cds, QStringLiteral("w_name"));
}

void Get_dwxx()
{
    OleVariant units;
    const bool ok = CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Get_dwxx(Client_Database, message, units, 0);
    });
    if (!ok) return;
    // A call can succeed and still bring no packet. The test must come before units.packet is
    // dereferenced below.
    if (!units.isPacket()) {
        ShowMessage(QStringLiteral("本地提示：") + QChar(13) + QStringLiteral("服务器没有返回数据包"));
        return;
    }
    TClientDataSet cds;
    cds.setData(*units.packet);
    Unit_List = FieldTexts(cds, QStringLiteral("P_Unit"));
}
