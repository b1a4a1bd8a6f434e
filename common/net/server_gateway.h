#pragma once
// The connection to the application server and the SQL gateway every screen uses.
//
// One process-wide server lock serialises all use of the connection and its proxy, from a call's
// probe to the reading of its results. Result_Str and iRet belong to the UI thread; a call made on a
// worker thread keeps its message and result in variables of its own (CallServerFrom).
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TClientDataSet;
namespace engine { struct Packet; }

// Globals of the connection.
extern std::unique_ptr<TServerMethods1Client> Server; // the proxy on Con1; replaced on every reconnect
extern QString sGUID;            // "drovik-" and 32 upper-case hexadecimal digits, fixed for the run
extern QString Client_Database;  // the chosen account set
extern QString Result_Str;       // message string of the last call on the UI thread
extern int iRet;                 // result code of the last call on the UI thread

// The connection Con1 of the program's data module, which registers it when it is created.
void SetServerConnection(TDSConnection* connection);
TDSConnection& Con1();
std::recursive_mutex& ServerLock();

// The authentication password: [user] auth_password of SysSetup.ini when set, else the shipped value.
QString AuthenticationPassword();

void GetGUID();
bool GetServer(QString& server_name, QString& server_port);
// The start-up connection: returns with Con1 open and Server made, or ends the program (exit code 0).
void LinkData();
bool Load_Server(const QString& HostName, const QString& port);
bool Test_Net();

// Which text introduces a non-zero result: "服务器返回错误！", or "服务器返回错误：" on the document saves.
enum class TServerErrorText { Exclamation, Colon };

// The server call wrapper on the UI thread: hourglass, Test_Net, the call with Result_Str as its
// message string, iRet := result, and the messages of a failure. True when iRet is 0.
using TServerCall = std::function<int(TServerMethods1Client& server, QString& message)>;
bool CallServer(const TServerCall& call, TServerErrorText errorText = TServerErrorText::Exclamation);
// The same on a worker thread (or wherever the caller keeps its own message and result): no cursor,
// messages handed to the UI thread without waiting.
bool CallServerFrom(QString& message, int& result, const TServerCall& call,
                    TServerErrorText errorText = TServerErrorText::Exclamation);

// The till's local-database mode. While a local database is set, Select_SQL and Exec_SQL (and their
// worker forms) run the very same SQL text on it instead of sending it to the server: the hourglass
// shows, an error is shown as "本地提示：" + CR + its text and gives False, and a failed query leaves
// the caller's data set as it was. Nothing else of the connection changes.
class TLocalSql {
public:
    virtual ~TLocalSql() = default;
    virtual engine::Packet Query(const QString& sql) = 0; // throws std::exception with the reason
    virtual void Execute(const QString& sql) = 0;         // throws std::exception with the reason
    // A query of the program's own with parameters ?1, ?2 ... and their text values in order; the same
    // text is prepared once and bound again at every call. Throws std::exception with the reason.
    virtual engine::Packet QueryBound(const QString& sql, const QStringList& values) = 0;
    // A number that moves on whenever the data may have changed (a write by any connection, another
    // file opened); none when that cannot be told, and nothing read from it may then be kept.
    virtual std::optional<quint64> DataVersion() const { return std::nullopt; }
};
void SetLocalSql(TLocalSql* local); // nullptr: the server again
TLocalSql* LocalSql();

bool Select_SQL(const QString& SQL_Str, TClientDataSet& CDS_Select);

// A fixed query of the program with parameters ?1, ?2 ... for the values (text), as the screens that run
// one query many times (the product lookup of every scan) build it: the local database keeps it prepared
// and binds the values; the server gets Text(), the values as quoted literals, as from Select_SQL.
struct TBoundSql {
    QString sql;
    QStringList values;
    QString Text() const;
};
bool Select_SQL(const TBoundSql& query, TClientDataSet& CDS_Select);
bool Exec_SQL(const QString& SQL_Str);
// Worker-thread forms of the gateway, with the caller's own message string and result.
bool Select_SQL_From(const QString& SQL_Str, TClientDataSet& CDS_Select, QString& message, int& result);
bool Exec_SQL_From(const QString& SQL_Str, QString& message, int& result);

// The program ends at once with exit code 0 (closing the connection dialog, cancelling start-up).
// Tests replace it to see the exit instead of ending the test process.
void ExitProgram();
void SetExitProgramForTests(std::function<void()> exit);

struct EProgramExit {}; // thrown by the test replacement of ExitProgram to unwind the caller
