/*
 * Keeps the process-wide link to the application server and sends SQL either over it or to a local
 * database. At start-up LinkData makes sGUID first, because Load_Server logs in with it, and then
 * tries to connect until that works or the program ends. Later server calls pass through
 * CallServerFrom, which takes the lock, lets Test_Net probe or reopen the connection, runs the
 * call and reports failures. The SQL functions look at LocalSql first and, while one is set, go
 * through RunLocally without touching the server.
 */
#include "common/net/server_gateway.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/f_set_data.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdlib>

std::unique_ptr<TServerMethods1Client> Server;
QString sGUID;
QString Client_Database;
QString Result_Str;
int iRet = 0;

namespace {

// Not owned. While it is null, Con1 hands out its own fallback connection instead.
TDSConnection* registeredConnection = nullptr;
// Atomic because worker threads read it while the UI thread may switch it. Only the pointer is
// covered: the object behind it is not owned and must outlive the calls that use it.
std::atomic<TLocalSql*> localSql{nullptr};
std::function<void()> exitReplacement;

const QString kServerDefaultPort = QStringLiteral("8014");

// The instance is tested first, so this is false, not a crash, before the application object
// exists.
bool onUiThread() { return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(); }


} // namespace

void SetServerConnection(TDSConnection* connection) { registeredConnection = connection; }

TDSConnection& Con1()
{
    static TDSConnection fallback;
    return registeredConnection ? *registeredConnection : fallback;
}

// Recursive because CallServerFrom holds the lock while it calls Test_Net, which locks again on
// the same thread; a plain mutex would hang there.
std::recursive_mutex& ServerLock()
{
    static std::recursive_mutex lock;
    return lock;
}

QString AuthenticationPassword()
{
    QString configured = TIniFile(SysSetupFile()).ReadString("user", "auth_password", QString());
    return configured.isEmpty() ? QStringLiteral("qarmun") : configured;
}

// Never returns to its caller: it throws or leaves the process. LinkData relies on this, since the
// line after the call runs on as if the dialog had been accepted. EProgramExit does not derive
// from std::exception, so handlers for that type let it through.
void ExitProgram()
{
    if (exitReplacement) {
        exitReplacement();
        throw EProgramExit{};
    }
    std::exit(0);
}

void SetExitProgramForTests(std::function<void()> exit) { exitReplacement = std::move(exit); }

void GetGUID()
{
    // "{XXXXXXXX-XXXX-...}" without the hyphens and braces: 32 hexadecimal digits.
    QString text = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    text.remove('-');
    // The braced form has 38 characters; without its 4 hyphens 34 remain, and cutting the first
    // and last leaves the 32 digits.
    text = text.mid(1, text.length() - 2);
    sGUID = QStringLiteral("drovik-") + text;
}

// An entry that is not in the ini file comes back as an empty string; the result is true either
// way, so callers test the strings.
bool GetServer(QString& server_name, QString& server_port)
{
    TIniFile ini(SysSetupFile());
    server_name = ini.ReadString("user", "server_name", QString());
    server_port = ini.ReadString("user", "server_port", QString());
    return true;
}

// Replaces the connection's settings and reopens it. Any exception becomes false, and Server is
// then null while Con1 keeps the new host and port, which the next Test_Net will use for its own
// attempt.
bool Load_Server(const QString& HostName, const QString& port)
{
    std::lock_guard lock(ServerLock());
    try {
        TDSConnection& con = Con1();
        con.Close();
        Server.reset();
        con.HostName = HostName;
        con.Port = port;
        con.DSAuthenticationUser = sGUID;
        con.DSAuthenticationPassword = AuthenticationPassword();
        con.Open();
        if (!con.Connected()) return false;
        // Made after Open because the proxy notes the connection's generation when it is
        // constructed and refuses calls once that has changed.
        Server = std::make_unique<TServerMethods1Client>(con);
        return true;
    } catch (...) {
        return false;
    }
}

void LinkData()
{
    GetGUID();
    QString host, port;
    GetServer(host, port);
    if (port.isEmpty()) port = kServerDefaultPort;

    if (host.isEmpty()) {
        TF_Set_Data dialog;
        if (ShowModal(dialog) != QDialog::Accepted) ExitProgram();
        return;
    }
    // Each failed attempt shows the dialog filled with the values just tried, and the edited,
    // trimmed values go into the next attempt.
    while (!Load_Server(host, port)) {
        TF_Set_Data dialog;
        dialog.Edit1->setText(host);
        dialog.Edit2->setText(port);
        if (ShowModal(dialog) != QDialog::Accepted) ExitProgram();
        host = dialog.Edit1->text().trimmed();
        port = dialog.Edit2->text().trimmed();
    }
}

// A true result means that Server is set. A failed echo is not reported: it falls through to a
// reopen with the settings already in Con1, so a dropped connection is mended before the caller's
// real call is sent.
bool Test_Net()
{
    std::lock_guard lock(ServerLock());
    if (Server) {
        try {
            Server->EchoString(QString());
            return true;
        } catch (...) {
        }
    }
    try {
        Server.reset();
        TDSConnection& con = Con1();
        con.Close();
        con.Open();
        Server = std::make_unique<TServerMethods1Client>(con);
        return true;
    } catch (...) {
        return false;
    }
}

// The lock lives inside the try block, so it is released before either message is shown and an
// open message box does not hold up other threads' calls. An exception leaves message and result
// untouched; a non-zero code stores both and then returns false.
bool CallServerFrom(QString& message, int& result, const TServerCall& call, TServerErrorText errorText)
{
    std::optional<TCursorGuard> cursor;
    if (onUiThread()) cursor.emplace();
    try {
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) throw EServerError(QStringLiteral("连接服务器失败！"));
        // The call works on a copy, so one that throws halfway cannot leave a partial text in the
        // caller's message.
        QString answer = message;
        int code = call(*Server, answer);
        message = answer;
        result = code;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromStdString(e.what()));
        return false;
    }
    if (result != 0) {
        QString prefix = errorText == TServerErrorText::Colon ? QStringLiteral("服务器返回错误：") : QStringLiteral("服务器返回错误！");
        ShowMessage(prefix + message);
        return false;
    }
    return true;
}

bool CallServer(const TServerCall& call, TServerErrorText errorText) { return CallServerFrom(Result_Str, iRet, call, errorText); }

void SetLocalSql(TLocalSql* local) { localSql = local; }

TLocalSql* LocalSql() { return localSql; }

namespace {

// Runs one step on the local database the way the server wrapper reports its failures.
bool RunLocally(const std::function<void()>& step)
{
    std::optional<TCursorGuard> cursor;
    if (onUiThread()) cursor.emplace();
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromUtf8(e.what()));
        return false;
    }
}

// A fresh answer comes in load order. Only an index in use is dropped: dropping one re-sorts and
// resets every grid on the data set, which a lookup per scan cannot afford twice over.
void ClearIndex(TClientDataSet& dataSet)
{
    if (!dataSet.IndexName().isEmpty()) dataSet.SetIndexName(QString());
    if (!dataSet.IndexFieldNames().isEmpty()) dataSet.SetIndexFieldNames(QString());
}

} // namespace

// In local mode message and result are not written, so only the returned bool tells how the query
// went.
bool Select_SQL_From(const QString& SQL_Str, TClientDataSet& CDS_Select, QString& message, int& result)
{
    if (TLocalSql* local = LocalSql()) {
        return RunLocally([&] {
            // Queried before the index is dropped: if this throws, the data set keeps both its
            // rows and its order.
            engine::Packet packet = local->Query(SQL_Str);
            ClearIndex(CDS_Select);
            CDS_Select.setData(std::move(packet));
        });
    }
    OleVariant data;
    bool ok = CallServerFrom(message, result, [&](TServerMethods1Client& server, QString& msg) {
        return server.GetSearchData(Client_Database, msg, SQL_Str, data);
    });
    if (!ok) return false;
    // Outside the wrapper's error handling: a packet that cannot be loaded reaches the caller.
    ClearIndex(CDS_Select);
    if (!data.isPacket()) throw EServerError(QStringLiteral("服务器没有返回数据包"));
    // The answer's packet has no other owner: move its rows in instead of copying them.
    auto& packet = const_cast<engine::Packet&>(*data.packet);
    // Both arms yield a Packet value: a sole owner's rows are moved into it, while a packet that
    // something else still holds is copied and stays intact for that holder.
    CDS_Select.setData(data.packet.use_count() == 1 ? std::move(packet) : packet);
    return true;
}

bool Exec_SQL_From(const QString& SQL_Str, QString& message, int& result)
{
    if (TLocalSql* local = LocalSql()) return RunLocally([&] { local->Execute(SQL_Str); });
    return CallServerFrom(message, result, [&](TServerMethods1Client& server, QString& msg) {
        return server.Exe_SQL(Client_Database, msg, SQL_Str);
    });
}

bool Select_SQL(const QString& SQL_Str, TClientDataSet& CDS_Select) { return Select_SQL_From(SQL_Str, CDS_Select, Result_Str, iRet); }

// Each parameter outside quotes is replaced by its value as a quoted literal: ?N by the Nth value, a bare
// ? by the one after the highest number so far, as SQLite numbers them.
QString TBoundSql::Text() const
{
    QString text;
    text.reserve(sql.size() + 64);
    // Holds the quote character that is open, null outside quotes. A doubled quote closes and
    // reopens at once, so the ? in 'it''s ?' stays plain text.
    QChar quote;
    int highest = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            text += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            text += c;
            continue;
        }
        if (c != QLatin1Char('?')) {
            text += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && sql.at(end).isDigit()) ++end;
        // "a = ? and b = ?3 and c = ?" gives the numbers 1, 3 and 4. Digits too large for an int
        // give 0, which ends up as null below.
        const int number = end > i + 1 ? sql.mid(i + 1, end - i - 1).toInt() : highest + 1;
        highest = std::max(highest, number);
        // The value goes to the output, which is not scanned again, so a ? inside a value is not
        // taken for a parameter.
        text += number >= 1 && number <= values.size() ? QuotedStr(values.at(number - 1)) : QStringLiteral("null"); // unbound: null
        // The loop's own ++i then lands on the first character after the digits.
        i = end - 1;
    }
    return text;
}

bool Select_SQL(const TBoundSql& query, TClientDataSet& CDS_Select)
{
    // Read once, so that the test and the use see the same pointer even if the mode is switched
    // meanwhile.
    TLocalSql* local = LocalSql();
    if (!local) return Select_SQL(query.Text(), CDS_Select);
    return RunLocally([&] {
        engine::Packet packet = local->QueryBound(query.sql, query.values);
        ClearIndex(CDS_Select);
        CDS_Select.setData(std::move(packet));
    });
}

bool Exec_SQL(const QString& SQL_Str) { return Exec_SQL_From(SQL_Str, Result_Str, iRet); }
