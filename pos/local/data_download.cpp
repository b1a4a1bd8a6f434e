#include "pos/local/data_download.h"
#include "common/core/text_conversions.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "engine/packet/packet.h"
#include "pos/dm.h"
#include "pos/local/local_database.h"
#include "pos/local/local_schema.h"
#include "pos/local/sale_upload.h"
#include "pos/start/f_account.h"
#include "pos/till_globals.h"
#include "server/store/database.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <memory>
#include <set>
#include <vector>

namespace {

struct TDownloadStep {
    bool TUpdate_Client::*flag; // nullptr: always
    std::vector<const char*> tables;
    int progressAfter;
};

const TDownloadStep kSteps[] = {
    {&TUpdate_Client::spxx, {"PartBasic", "Part_Class", "Part_Money", "cxfa", "cxfamx"}, 30},
    {&TUpdate_Client::kcsl, {"Stock"}, 40},
    {&TUpdate_Client::hyxx, {"Member", "Member_dzl", "Member_JF"}, 50},
    {&TUpdate_Client::czy, {"Users"}, 60},
    {&TUpdate_Client::ckxx, {"WareBasic"}, 70},
    {&TUpdate_Client::hylx, {"Member_Type"}, 80},
    {nullptr, {"PersonnelBasic", "Sys_Setup", "U_Ware", "chain"}, 90},
};


// The local column type of a server field; text compares without regard to case, as on the server.
std::string LocalColumnType(const engine::FieldDef& f)
{
    using engine::FieldType;
    switch (f.type) {
    case FieldType::String:
        return "varchar(" + std::to_string(f.size > 0 && f.size < 256 ? f.size : 255) + ") collate nocase";
    case FieldType::Integer: return "int";
    case FieldType::Float: return "float";
    case FieldType::Boolean: return "bit";
    case FieldType::Money: return "money real";
    case FieldType::DateTime: return "datetime";
    case FieldType::Blob: return "image";
    case FieldType::Memo: return "text collate nocase";
    }
    return "varchar(50) collate nocase";
}

// A server query's rows, without message boxes; false with the reason. The rows are shared with the
// answer, not copied: a table of members is hundreds of thousands of them.
using TServerRows = std::shared_ptr<const engine::Packet>;
bool ServerRows(const QString& sql, TServerRows& rows, QString& reason)
{
    try {
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) throw EServerError(QStringLiteral("连接服务器失败！"));
        QString message;
        OleVariant data;
        const int result = Server->GetSearchData(Client_Database, message, sql, data);
        if (result != 0) {
            reason = QStringLiteral("服务器返回错误！") + message;
            return false;
        }
        rows = data.isPacket() ? data.packet : std::make_shared<const engine::Packet>();
        return true;
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
        return false;
    }
}

std::set<std::string> LocalColumns(server::store::Database& local, const std::string& table)
{
    server::store::Statement info(local.handle(), "pragma table_info(" + table + ")");
    std::set<std::string> names;
    while (info.step()) names.insert(QString::fromStdString(info.text(1)).toLower().toStdString());
    return names;
}

// An index for the local copy of a server table.
struct TServerIndex {
    std::string name, sql;
};

// The table's key and unique columns, which SQLite indexes without an index statement of their own.
// The server's table statement is read by SQLite itself, on a scratch database in memory.
std::vector<TServerIndex> KeyIndexes(const std::string& table, const std::string& tableSql)
{
    std::vector<TServerIndex> out;
    sqlite3* scratch = nullptr;
    if (sqlite3_open(":memory:", &scratch) != SQLITE_OK) {
        sqlite3_close(scratch);
        return out;
    }
    try {
        server::store::Statement(scratch, tableSql).step();
        server::store::Statement list(scratch, "pragma index_list(\"" + table + "\")");
        std::vector<std::string> keys;
        while (list.step())
            if ((list.text(3) == "pk" || list.text(3) == "u") && list.integer(4) == 0) keys.push_back(list.text(1));
        for (const std::string& key : keys) {
            server::store::Statement info(scratch, "pragma index_info(\"" + key + "\")");
            std::string columns;
            while (info.step()) columns += (columns.empty() ? "\"" : ", \"") + info.text(2) + "\"";
            const std::string name = table + "_key" + (out.empty() ? std::string() : std::to_string(out.size() + 1));
            out.push_back({name, "CREATE UNIQUE INDEX " + name + " on " + table + " (" + columns + ")"});
        }
    } catch (const std::exception&) {
        out.clear(); // a statement the till's engine does not read: the copy goes without its keys
    }
    sqlite3_close(scratch);
    return out;
}

// The server's indexes on the table, kept as the server declares them (every form there is one the
// till's engine reads too: plain and unique column lists, collations), and its keys: the local copy
// has no key of its own, so it gets a unique index on them (a product or member found by its number
// reads one row, not the table).
std::vector<TServerIndex> ServerIndexes(const QString& table, QString& reason, bool& ok)
{
    TServerRows rows;
    ok = ServerRows(QStringLiteral("select type, name, sql from sqlite_master where type in ('index', 'table') and sql is not null "
                                   "and tbl_name = ") +
                        QuotedStr(table),
                    rows, reason);
    std::vector<TServerIndex> out;
    if (!ok) return out;
    std::string tableSql;
    for (const engine::Row& row : rows->rows) {
        if (row.size() != 3 || !std::holds_alternative<std::string>(row[0]) || !std::holds_alternative<std::string>(row[1]) ||
            !std::holds_alternative<std::string>(row[2]))
            continue;
        if (std::get<std::string>(row[0]) == "table") tableSql = std::get<std::string>(row[2]);
        else out.push_back({std::get<std::string>(row[1]), std::get<std::string>(row[2])});
    }
    if (!tableSql.empty())
        for (TServerIndex& key : KeyIndexes(Utf8(table), tableSql)) out.push_back(std::move(key));
    return out;
}

void BindCell(server::store::Statement& insert, int index, const engine::FieldDef& field, const engine::Value& v)
{
    using engine::FieldType;
    if (engine::isNull(v)) {
        switch (field.type) {
        case FieldType::String:
        case FieldType::Memo: insert.bind(index, std::string_view()); return;
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Money:
        case FieldType::Boolean: insert.bind(index, 0LL); return;
        default: insert.bindNull(index); return;
        }
    }
    if (auto* i = std::get_if<std::int64_t>(&v)) insert.bind(index, static_cast<long long>(*i));
    else if (auto* d = std::get_if<double>(&v)) insert.bind(index, *d);
    else if (auto* b = std::get_if<bool>(&v)) insert.bind(index, *b ? 1LL : 0LL);
    else if (auto* s = std::get_if<std::string>(&v)) insert.bind(index, std::string_view(*s));
    else if (auto* m = std::get_if<engine::Money>(&v)) insert.bind(index, m->toDouble());
    else if (auto* bytes = std::get_if<engine::Bytes>(&v))
        sqlite3_bind_blob(insert.handle(), index, bytes->data.data(), static_cast<int>(bytes->data.size()), SQLITE_TRANSIENT);
    else insert.bindNull(index);
}

// Creates the table or adds the columns it lacks; false with the memo lines that say which failed.
bool MatchColumns(server::store::Database& local, QPlainTextEdit* memo, const QString& table, const engine::Packet& rows)
{
    const std::string name = Utf8(table);
    const std::set<std::string> have = LocalColumns(local, name);
    if (have.empty()) {
        std::string columns;
        for (const engine::FieldDef& f : rows.fields) columns += (columns.empty() ? "" : ", ") + f.name + " " + LocalColumnType(f);
        try {
            local.exec("CREATE TABLE " + name + "( " + columns + ")");
        } catch (const std::exception&) {
            AddMemoLine(memo, QStringLiteral("创建表失败，表") + table);
            AddMemoLine(memo, QStringLiteral("更新表结构出错，表：") + table);
            return false;
        }
        return true;
    }
    for (const engine::FieldDef& f : rows.fields) {
        if (have.count(QString::fromStdString(f.name).toLower().toStdString())) continue;
        try {
            local.exec("ALTER TABLE " + name + " ADD " + f.name + " " + LocalColumnType(f));
        } catch (const std::exception&) {
            AddMemoLine(memo, QStringLiteral("更新表结构失败，表") + table);
            AddMemoLine(memo, QStringLiteral("更新表结构出错，表：") + table);
            return false;
        }
    }
    return true;
}

void ReplaceRows(server::store::Database& local, const std::string& table, const engine::Packet& rows)
{
    local.exec("delete from " + table);
    if (rows.fields.empty()) return;
    std::string names, marks;
    for (const engine::FieldDef& f : rows.fields) {
        names += (names.empty() ? "" : ",") + f.name;
        marks += marks.empty() ? "?" : ",?";
    }
    server::store::Statement insert(local.handle(), "insert into " + table + "(" + names + ") values(" + marks + ")");
    for (const engine::Row& row : rows.rows) {
        for (std::size_t i = 0; i < rows.fields.size() && i < row.size(); ++i)
            BindCell(insert, static_cast<int>(i + 1), rows.fields[i], row[i]);
        insert.step();
        insert.reset();
    }
}

// The statement of the local index of that name; empty when there is none. The query is finished
// before it returns: the connection cannot drop an index while one of its statements is still reading.
std::string LocalIndexSql(server::store::Database& local, const std::string& name)
{
    server::store::Statement known(local.handle(), "select sql from sqlite_master where type = 'index' and name = ?");
    known.bind(1, name);
    return known.step() ? known.text(0) : std::string();
}

// The server's indexes on the table, made anew where the local file has none of that form; false when
// one could not be made (its memo line says why).
bool MatchIndexes(server::store::Database& local, QPlainTextEdit* memo, const QString& table, const std::vector<TServerIndex>& indexes)
{
    bool allMade = true;
    for (const TServerIndex& index : indexes) {
        if (LocalIndexSql(local, index.name) == index.sql) continue;
        try {
            local.exec("savepoint copy_index");
            local.exec("drop index if exists \"" + index.name + "\"");
            local.exec(index.sql);
            local.exec("release copy_index");
        } catch (const std::exception& e) {
            local.exec("rollback to copy_index");
            local.exec("release copy_index");
            AddMemoLine(memo, QStringLiteral("创建索引出错，表：") + table + QStringLiteral("；") + LocalDatabaseErrorText(e));
            allMade = false;
        }
    }
    return allMade;
}

// Offline sales not yet on the server go up before the stock and members they changed are replaced.
// Those that cannot go up now stay in the local file as they are, listed with their reasons, for the
// next upload; the download goes on. False when a sale that was tried is still pending.
bool UploadPendingFirst(QPlainTextEdit* memo, QProgressBar* progress)
{
    qint64 pending = PendingLocalSales();
    if (pending == 0) return true;
    if (U_Name.isEmpty()) {
        AddMemoLine(memo, QStringLiteral("本地数据库中有%1笔销售数据还没有上传，保留在本地，登录后请上传（Ctrl+2）。").arg(pending));
        return true;
    }
    AddMemoLine(memo, QStringLiteral("本地数据库中有%1笔销售数据还没有上传，先上传这些数据。").arg(pending));
    if (Net_zt != kNetOffline || UploadLogin(memo)) UploadPendingSales(memo, nullptr);
    SetRunProgress(progress, 20);
    pending = PendingLocalSales();
    if (pending == 0) return true;
    AddMemoLine(memo, QStringLiteral("还有%1笔销售数据没有上传成功，保留在本地，下次上传：").arg(pending));
    const QStringList lines = PendingSaleLines();
    for (int i = 1; i < lines.size(); ++i) AddMemoLine(memo, lines[i]); // without their heading
    return false;
}

// The offline sales still pending, put back onto the copies of Stock and Member the download has just
// replaced: the server does not hold them yet, and the till must not sell the same goods or spend the
// same stored value and points twice. Products not kept in stock move no stock, as at the checkout.
void KeepPendingSalesOnCopies(server::store::Database& local, bool stockReplaced, bool membersReplaced, QPlainTextEdit* memo)
{
    if (!stockReplaced && !membersReplaced) return;
    if (PendingLocalSales() == 0) return;
    server::store::Transaction tx(local);
    if (stockReplaced) {
        server::store::Statement sold(local.handle(),
                                      "select c.P_ID, c.W_Name, sum(c.Unit_SL) from PJ_CK s join StockChange c on c.id = s.id "
                                      "left join PartBasic p on p.P_ID = c.P_ID where s.POSXS_ZT = 0 and c.Zt = 4 "
                                      "and coalesce(p.Kc_SP, 0) = 0 group by c.P_ID, c.W_Name");
        server::store::Statement lower(local.handle(), "update Stock set Part_SL = coalesce(Part_SL, 0) - ? where P_ID = ? and W_Name = ?");
        server::store::Statement add(local.handle(), "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values (?, ?, ?, 0)");
        while (sold.step()) {
            const double quantity = sold.real(2);
            lower.bind(1, quantity).bind(2, sold.text(0)).bind(3, sold.text(1));
            lower.step();
            lower.reset();
            if (sqlite3_changes(local.handle()) > 0) continue;
            add.bind(1, sold.text(0)).bind(2, sold.text(1)).bind(3, -quantity);
            add.step();
            add.reset();
        }
    }
    if (membersReplaced) {
        server::store::Statement spent(local.handle(),
                                       "select C_id, sum(FK_Czk), sum(jf) - sum(XF_Jf), sum(SS_je) from PJ_CK where POSXS_ZT = 0 "
                                       "and coalesce(C_id, '') <> '' group by C_id");
        server::store::Statement member(local.handle(),
                                        "update Member set M_Money = round(coalesce(M_Money, 0) - ?, 4), M_Integral = coalesce(M_Integral, 0) + ?, "
                                        "M_Consume = round(coalesce(M_Consume, 0) + ?, 4) where M_ID = ?");
        while (spent.step()) {
            member.bind(1, spent.real(1)).bind(2, spent.integer(2)).bind(3, spent.real(3)).bind(4, spent.text(0));
            member.step();
            member.reset();
        }
    }
    tx.commit();
    AddMemoLine(memo, QStringLiteral("本地还没有上传的销售已计入下载的库存和会员数据。"));
}

} // namespace

void AddMemoLine(QPlainTextEdit* memo, const QString& line)
{
    if (!memo) return;
    memo->appendPlainText(line);
    QCoreApplication::processEvents();
}

void SetRunProgress(QProgressBar* progress, int value)
{
    if (progress) progress->setValue(value);
    QCoreApplication::processEvents();
}

bool Select_Account_Update(int tag, QString& message)
{
    TCursorGuard cursor;
    TClientDataSet accounts;
    try {
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) throw EServerError(QStringLiteral("连接服务器失败！"));
        QString answer = Result_Str;
        OleVariant data;
        iRet = Server->Get_Account(answer, data);
        Result_Str = answer;
        if (iRet != 0) {
            message = QStringLiteral("服务器返回错误！") + Result_Str;
            return false;
        }
        if (data.isPacket()) accounts.setData(*data.packet);
    } catch (const std::exception& e) {
        message = QStringLiteral("本地提示：") + QString::fromUtf8(e.what());
        return false;
    }
    if (tag == 0 && accounts.Active()) {
        if (accounts.RecordCount() == 1) accounts.First();
        if (accounts.RecordCount() == 1 || accounts.Locate(QStringLiteral("db_zt"), QStringLiteral("1"))) {
            Client_Database = accounts.FieldByName(QStringLiteral("S_Name")).AsString();
            return true;
        }
    }
    return ChooseAccount(accounts, tag);
}

bool Open_Server_Data(QPlainTextEdit* memo)
{
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    const QString host = ini.ReadString("Server", "S_Name").trimmed();
    const QString port = ini.ReadString("Server", "S_Port", QStringLiteral("8080")).trimmed();
    if (host.isEmpty() || port.isEmpty()) {
        AddMemoLine(memo, QStringLiteral("更新数据失败：服务器地址或端口不正确！"));
        return false;
    }
    if (!Load_Server(host, port)) {
        AddMemoLine(memo, QStringLiteral("更新数据失败：连接服务器失败！"));
        return false;
    }
    QString message;
    if (Select_Account_Update(0, message)) AddMemoLine(memo, QStringLiteral("连接服务器成功！"));
    else AddMemoLine(memo, QStringLiteral("取账套记录失败：") + message);
    return true;
}

void Close_Server_Data()
{
    std::lock_guard lock(ServerLock());
    Server.reset();
    Con1().Close();
}

bool Update_ServerToClient(server::store::Database& local, QPlainTextEdit* memo, const QString& table, bool* rowsReplaced)
{
    if (rowsReplaced) *rowsReplaced = false;
    TServerRows rows;
    QString reason;
    bool indexesRead = false;
    std::vector<TServerIndex> indexes;
    if (ServerRows(QStringLiteral("select * from ") + table, rows, reason)) indexes = ServerIndexes(table, reason, indexesRead);
    if (!indexesRead) {
        AddMemoLine(memo, QStringLiteral("下载服务器数据出错，表：") + table + QStringLiteral("（") + reason + QStringLiteral("）"));
        return false;
    }
    const std::string name = Utf8(table);
    bool indexesMade = true;
    try {
        server::store::Transaction tx(local);
        if (!MatchColumns(local, memo, table, *rows)) return false; // the transaction undoes a column added before
        try {
            ReplaceRows(local, name, *rows);
        } catch (const std::exception& e) {
            AddMemoLine(memo, QStringLiteral("插入数据出错：表") + table + QStringLiteral(";") + LocalDatabaseErrorText(e));
            AddMemoLine(memo, QStringLiteral("表：") + table + QStringLiteral("保留原有数据。"));
            return false;
        }
        indexesMade = MatchIndexes(local, memo, table, indexes);
        tx.commit();
        if (rowsReplaced) *rowsReplaced = true;
    } catch (const std::exception& e) {
        AddMemoLine(memo, QStringLiteral("更新表出错，表：") + table + QStringLiteral("；") + LocalDatabaseErrorText(e));
        return false;
    }
    AddMemoLine(memo, QStringLiteral("更新表完成，表：") + table);
    return indexesMade;
}

TDownloadResult Update_Client(const TUpdate_Client& request, QPlainTextEdit* memo, QProgressBar* progress)
{
    SetRunProgress(progress, 0);
    const bool offline = Net_zt == kNetOffline;
    if (offline && !Open_Server_Data(memo)) return TDownloadResult::Failed;
    if (!offline && !Test_Net()) {
        AddMemoLine(memo, QStringLiteral("更新数据失败：连接服务器失败！"));
        return TDownloadResult::Failed;
    }
    struct CloseAfter {
        bool offline;
        ~CloseAfter() { if (offline) Close_Server_Data(); } // the till stays offline
    } closeAfter{offline};
    SetRunProgress(progress, 10);

    // The run's own connection to the file: reconnecting drops every statement kept prepared on it.
    QString message;
    if (!DM->Local.Conn_ClientADO(message)) {
        AddMemoLine(memo, message);
        return TDownloadResult::Failed;
    }
    AddMemoLine(memo, QStringLiteral("连接本地数据库成功！"));
    SetRunProgress(progress, 20);
    bool clean = true;
    try {
        clean = UploadPendingFirst(memo, progress);
        server::store::Database& local = DM->Local.Db();
        Update_Client_Database(local, memo);
        std::set<std::string> replaced;
        for (const TDownloadStep& step : kSteps) {
            if (!step.flag || request.*step.flag)
                for (const char* table : step.tables) {
                    bool rowsReplaced = false;
                    if (!Update_ServerToClient(local, memo, QString::fromLatin1(table), &rowsReplaced)) clean = false;
                    if (rowsReplaced) replaced.insert(table);
                }
            SetRunProgress(progress, step.progressAfter);
        }
        KeepPendingSalesOnCopies(local, replaced.count("Stock") > 0, replaced.count("Member") > 0, memo);
    } catch (const std::exception& e) {
        AddMemoLine(memo, LocalDatabaseErrorText(e));
        return TDownloadResult::Failed;
    }
    SetRunProgress(progress, 100);
    return clean ? TDownloadResult::Done : TDownloadResult::DoneWithProblems;
}
