/*
 * Reads the server's account sets into a local list and settles on one row, whose S_Name becomes
 * Client_Database. Take_Account reads whatever row is current, so the code that picks a row must
 * leave the cursor on it. A change from the running program reloads the data that depends on the
 * account set before the operator logs in.
 */
#include "backoffice/core/account_set.h"

#include "backoffice/core/account.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/operator_login.h"
#include "backoffice/core/parameters.h"
#include "backoffice/core/startup_sequence.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/messages.h"

namespace {

const QString kDefaultMark = QStringLiteral("1");

bool ReadAccountSets(TClientDataSet& accounts)
{
    OleVariant packet;
    const bool read = CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Get_Account(message, packet);
    });
    if (!read)
        return false;
    // A call can succeed and still bring no packet; this throws instead of returning false, so the
    // retry question at start-up is not asked.
    if (!packet.isPacket())
        throw EServerError(QStringLiteral("服务器没有返回账套列表"));
    accounts.setData(*packet.packet);
    return true;
}

// The first row marked as the default set (exactly "1"); makes it current.
bool LocateDefaultAccount(TClientDataSet& accounts)
{
    // A list without this column has no default row, which leads on to the chooser.
    const int mark = accounts.FieldIndex(QStringLiteral("db_zt"));
    if (mark < 0)
        return false;
    for (accounts.First(); !accounts.Eof(); accounts.Next())
        if (accounts.Field(mark).AsString() == kDefaultMark)
            return true;
    return false;
}

} // namespace

void Take_Account(const TClientDataSet& accounts)
{
    Client_Database = accounts.FieldByName(QStringLiteral("S_Name")).AsString();
    if (Form1)
        Form1->SetStatusPane(2, QStringLiteral("当前账套：") + accounts.FieldByName(QStringLiteral("DB_Name")).AsString());
}

bool Select_Account(int zt)
{
    TClientDataSet accounts;
    if (!ReadAccountSets(accounts))
        return false;
    if (zt != 0)
        return ChooseAccount(accounts, zt);
    // An empty list fails this test and the default search too, and so reaches the chooser.
    if (accounts.RecordCount() == 1) {
        accounts.First();
        Take_Account(accounts);
        return true;
    }
    if (LocateDefaultAccount(accounts)) {
        Take_Account(accounts);
        return true;
    }
    return ChooseAccount(accounts, zt);
}

void Select_Account_At_Startup()
{
    // Going on without an account set would only fail every later load: ask again instead.
    while (!Select_Account(0))
        if (!AskYesNo(QStringLiteral("读取账套信息失败，是否重新读取？")))
            ExitProgram();
}

void Change_Account()
{
    if (!Select_Account(1))
        return;
    Set_Setup();
    Set_Company();
    Load_Class_Trees();
    Load_Text_Messages();
    // The login precedes UpdateEntryControls, which then runs with the new operator.
    U_Login(0);
    if (Form1)
        Form1->UpdateEntryControls();
}
