/*
 * Keeps the till's connection to its local SQLite file and runs queries and statements on it.
 * Conn_ClientADO opens the file and creates the sale tables it lacks; until it has succeeded, Db()
 * throws and whatever is built on Db() fails with it. The prepared queries, the posting connection
 * and the version statement all hang on that one connection and are dropped with it in Close.
 * Errors from Query, QueryBound and Execute leave as runtime_error with a text the cashier can
 * read. DataVersion gives callers a number to compare, so they can tell whether the data may have
 * changed.
 */
#include "pos/local/local_database.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "engine/packet/packet.h"
#include "engine/posting/posting_connection.h"
#include "server/store/database.h"
#include "server/store/result_packet.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

const QString kShippedPassword = QStringLiteral("tovel907382");

// The text is already Chinese, so LocalDatabaseErrorText passes it on unchanged.
std::runtime_error NotOpen() { return std::runtime_error("本地数据库没有打开"); }

// The texts SQLite gives for the failures a till meets, and what they mean to the cashier.
struct TKnownFailure {
    const char* words; // in SQLite's text
    const char16_t* text;
};
// Searched from the top, and the first entry whose words occur in the error wins. The words are
// the fixed part of SQLite's message: "no such table: Users" is found by "no such table", whatever
// name follows.
const TKnownFailure kKnownFailures[] = {
    {"no such table", u"本地数据库中还没有收银所需的数据，请先在联网状态下更新本地数据库（下载服务器数据）。"},
    {"no such column", u"本地数据库的结构不是最新的，请先在联网状态下更新本地数据库（下载服务器数据）。"},
    {"has no column named", u"本地数据库的结构不是最新的，请先在联网状态下更新本地数据库（下载服务器数据）。"},
    {"database is locked", u"本地数据库正被其它程序使用，请稍后再试。"},
    {"database table is locked", u"本地数据库正被其它程序使用，请稍后再试。"},
    {"database or disk is full", u"磁盘空间不足，本地数据库无法写入。"},
    {"disk I/O error", u"读写本地数据库文件时出错，请检查磁盘。"},
    {"attempt to write a readonly database", u"本地数据库文件是只读的，无法写入。"},
    {"unable to open database file", u"无法打开本地数据库文件，请检查data文件夹及其权限。"},
    {"cannot open database", u"无法打开本地数据库文件，请检查data文件夹及其权限。"},
    {"is not a database", u"本地数据库文件无法读取：密码不正确或文件已损坏。"},
    {"database disk image is malformed", u"本地数据库文件已损坏。"},
    {"out of memory", u"内存不足，本地数据库无法完成操作。"},
    {"interrupted", u"本地数据库的操作被中断。"},
    {"constraint failed", u"本地数据库拒绝了这条记录（记录重复或不完整）。"},
};

// Tells a text meant for the cashier from SQLite's English by one character at or above U+2E80,
// where the CJK blocks begin. 本 (U+672C) counts, é (U+00E9) does not.
bool HasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x2e80) return true;
    return false;
}

} // namespace

// Texts that hold Chinese come back as they are, and every text produced here holds some.
// Translating twice is therefore harmless, as when Query has already put an error into words and
// its caller passes it through here again.
QString LocalDatabaseErrorText(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what()).trimmed();
    if (HasChinese(text)) return text;
    for (const TKnownFailure& known : kKnownFailures)
        if (text.contains(QLatin1String(known.words), Qt::CaseInsensitive)) return QString::fromUtf16(known.text);
    // An unknown failure keeps its original text in the brackets, so that it can still be traced.
    return QStringLiteral("本地数据库出错（%1）").arg(text);
}

// Run at each opening, so every statement must bear repeating. "if not exists" leaves a present
// table as it is, rows and columns alike: a column added to this text reaches new files but not a
// table that already exists. With "collate nocase" ids compare without regard to ASCII case, so a
// PJ_CK row "a1" blocks another "A1".
const char* DeliveredTablesSql()
{
    // Flags are integers (0/1, the till also reads -1 as true), money "money real", dates text.
    return R"sql(
        create table if not exists PJ_CK (
            id varchar(50) collate nocase not null primary key,
            Date_Time varchar(50) collate nocase default '',
            C_id varchar(50) collate nocase default '',
            C_Name varchar(200) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            InvoiceNO varchar(100) collate nocase default '',
            YS_je money real default 0,
            SS_je money real default 0,
            YH_je money real default 0,
            Personnel_Name varchar(50) collate nocase default '',
            bz varchar(250) collate nocase default '',
            dj_zt integer default 0,
            Settlement varchar(50) collate nocase default '',
            SS money real default 0,
            sm varchar(250) collate nocase default '',
            HK_Date_Time varchar(50) collate nocase default '',
            YH money real default 0,
            FK_xj money real default 0,
            FK_Czk money real default 0,
            FK_Xyk money real default 0,
            FK_Djq money real default 0,
            U_Name varchar(50) collate nocase default '',
            jf money real default 0,
            XS_CB money real default 0,
            POSXS_ZT integer default 0,
            Chain_ID varchar(50) collate nocase default '',
            FK_JF money real default 0,
            XF_Jf money real default 0,
            FK_Zfb money real default 0,
            FK_Wx money real default 0,
            FK_Qt1 money real default 0,
            FK_Qt2 money real default 0,
            ZfbWx_ID varchar(50) collate nocase default ''
        );
        create index if not exists PJ_CK_by_upload on PJ_CK (POSXS_ZT);
        create table if not exists StockChange (
            Auto_ID integer primary key autoincrement,
            id varchar(50) collate nocase default '',
            Zt integer default 0,
            Ztsm varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            Dj money real default 0,
            Sl float default 0,
            Cb money real default 0,
            Date_Time varchar(50) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            DW_Name varchar(200) collate nocase default '',
            bz varchar(250) collate nocase default '',
            Settlement varchar(50) collate nocase default '',
            DW_ID varchar(50) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            KC_sl float default 0,
            InvoiceNO varchar(100) collate nocase default '',
            T_P_Unit varchar(50) collate nocase default '',
            T_P_Tm varchar(50) collate nocase default '',
            Useful_Life varchar(50) collate nocase default '',
            T_SL float default 0,
            Unit_SL float default 0,
            Chain_ID varchar(50) collate nocase default '',
            tcje money real default 0,
            dzl float default 1,
            yj money real default 0,
            sptj integer default 0
        );
        create index if not exists StockChange_by_sale on StockChange (id);
        create table if not exists TempSheet (
            Auto_ID integer primary key autoincrement,
            id varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            sl float default 0,
            dj money real default 0,
            W_Name varchar(50) collate nocase default '',
            Provide_id varchar(50) collate nocase default '',
            Zt integer default 0,
            Provide_Name varchar(200) collate nocase default '',
            Date_Time varchar(50) collate nocase default '',
            InvoiceNO varchar(100) collate nocase default '',
            bz varchar(250) collate nocase default '',
            Savezt integer default 0,
            Personnel_Name varchar(50) collate nocase default '',
            T_P_Unit varchar(50) collate nocase default '',
            T_P_Tm varchar(50) collate nocase default '',
            Useful_Life varchar(50) collate nocase default '',
            dzl float default 1,
            Chain_ID varchar(100) collate nocase default '',
            JhRQ varchar(50) collate nocase default '',
            YFJE money real default 0,
            Settlement varchar(100) collate nocase default '',
            dj_bz varchar(250) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            Temp_DateTime varchar(50) collate nocase default '',
            sptj integer default 0,
            Jcxf integer default 0
        );
        create index if not exists TempSheet_by_sheet on TempSheet (id);
    )sql";
}

TLocalDatabase::TLocalDatabase() = default;
TLocalDatabase::~TLocalDatabase() = default;

QString TLocalDatabase::FilePath() { return ProgramFile(QStringLiteral("data/POS_Date.dat")); }

// The ini file is read afresh at each opening, so a changed entry counts from the next connection
// on. A missing or empty entry gives the built-in value.
QString TLocalDatabase::Password()
{
    const QString configured = TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadString("POS", "DB_Password");
    return configured.isEmpty() ? kShippedPassword : configured;
}

// Closes the present connection first, so a failed call leaves the till with none, not with the
// old one. References taken earlier from Db() or Rules() are invalid after it, whatever the
// result. Failures are not thrown but returned as false, with the reason in message.
bool TLocalDatabase::Conn_ClientADO(QString& message)
{
    Close();
    const QString path = FilePath();
    const bool isNew = !QFileInfo::exists(path);
    try {
        if (isNew && !QDir().mkpath(QFileInfo(path).absolutePath()))
            throw std::runtime_error("无法建立文件夹 " + QFileInfo(path).absolutePath().toStdString());
        std::string key = Password().toStdString();
        auto db = std::make_unique<server::store::Database>(path.toStdString(), key);
        std::fill(key.begin(), key.end(), '\0');
        // Must stand before the transaction: SQLite refuses to change this setting inside one.
        db->exec("pragma synchronous=full"); // a sale written offline survives a power cut
        server::store::Transaction tx(*db); // a file left half made by a failed first start is completed
        db->exec(DeliveredTablesSql());
        tx.commit();
        // Handed over once the tables are committed; an exception before this point leaves db_
        // empty.
        db_ = std::move(db);
        // Shared by all objects of the class, so each successful opening in this process gets a
        // number of its own, starting at 1.
        static std::atomic<quint32> openings{0};
        opening_ = ++openings;
        changes_ = 0;
        // No data version is negative, so the first DataVersion call after opening counts one
        // change.
        othersSeen_ = -1;
        // Set after the tables are committed, so that creating them is not counted. SQLite keeps
        // the bare this pointer: the object must stay where it is as long as the connection is
        // open.
        sqlite3_commit_hook(db_->handle(), &TLocalDatabase::CountCommit, this);
        message = QStringLiteral("连接本地数据库成功！");
        return true;
    } catch (const std::exception& e) {
        message = QStringLiteral("更新数据失败：连接本地数据库失败！") + LocalDatabaseErrorText(e);
        return false;
    }
}

// SQLite calls this for each commit on this connection. It must not use the connection itself, and
// any result but 0 would turn the commit into a rollback.
int TLocalDatabase::CountCommit(void* database)
{
    ++static_cast<TLocalDatabase*>(database)->changes_;
    return 0; // the commit goes ahead
}

std::optional<quint64> TLocalDatabase::DataVersion() const
{
    if (!db_) return std::nullopt;
    try {
        // The commits of other connections (another program on the file) show in its data version.
        if (!othersVersion_) othersVersion_ = std::make_unique<server::store::Statement>(db_->handle(), "pragma data_version");
        othersVersion_->reset();
        if (!othersVersion_->step()) return std::nullopt;
        const long long others = othersVersion_->integer(0);
        othersVersion_->reset();
        // Several foreign commits between two calls add just one, which is enough to make the
        // number differ.
        if (others != othersSeen_) {
            othersSeen_ = others;
            ++changes_;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The opening fills the bits from 40 up, the changes the 40 below: opening 1 with 3 changes
    // gives 1099511627776 + 3 = 1099511627779. Since changes_ restarts at 0 with each opening, the
    // upper part is what keeps numbers from before and after a reconnection apart.
    return (static_cast<quint64>(opening_) << 40) | (changes_ & ((quint64(1) << 40) - 1));
}

// The order matters: the statements and the posting connection use the handle of db_ and must go
// before it. Emptying bound_ also keeps QueryBound from finding a statement of the closed
// connection under the same text. Calling it with nothing open does no harm.
void TLocalDatabase::Close()
{
    othersVersion_.reset();
    bound_.clear();
    rules_.reset();
    db_.reset();
}

// The reference holds until the next Close or Conn_ClientADO; fetch it anew for each piece of
// work.
server::store::Database& TLocalDatabase::Db()
{
    if (!db_) throw NotOpen();
    return *db_;
}

engine::posting::Connection& TLocalDatabase::Rules()
{
    // Made at first use and kept until Close. When nothing is open Db() throws first, and rules_
    // stays empty for a later try.
    if (!rules_) rules_ = std::make_unique<engine::posting::SqliteConnection>(Db().handle());
    return *rules_;
}

// The gateway shows what these throw: in the cashier's words.
engine::Packet TLocalDatabase::Query(const QString& sql)
{
    // Db() is called inside the try, so a closed database is reported the same way as a failed
    // query.
    try {
        return server::store::queryToPacket(Db(), sql.toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(LocalDatabaseErrorText(e).toStdString());
    }
}

// Prepares each SQL text once and keeps the statement under that text until Close. Values belong
// in the parameters: a query for two sales with "where id = ?" shares one statement, while ids
// written into the text would add an entry for each sale.
engine::Packet TLocalDatabase::QueryBound(const QString& sql, const QStringList& values)
{
    try {
        server::store::Database& db = Db();
        auto found = bound_.find(sql);
        if (found == bound_.end()) {
            auto prepared = std::make_shared<TBoundQuery>();
            prepared->statement = std::make_unique<server::store::Statement>(db.handle(), sql.toStdString());
            // Checked before the statement is stored or stepped, so a writing text changes nothing
            // and is refused again next time.
            if (!sqlite3_stmt_readonly(prepared->statement->handle())) throw server::store::DbError("查询语句不能修改数据");
            found = bound_.insert(sql, std::move(prepared));
        }
        TBoundQuery& query = *found.value();
        server::store::Statement& statement = *query.statement;
        // Reset on every way out: a statement left standing would hold the file's read snapshot.
        struct TResetAfter {
            server::store::Statement& statement;
            ~TResetAfter() { statement.reset(); }
        } resetAfter{statement};
        // SQLite counts parameters from 1, so values[0] goes to parameter 1. The list must follow
        // the order of the parameters and fill all of them.
        for (int i = 0; i < values.size(); ++i) statement.bind(i + 1, values.at(i).toStdString());
        return server::store::statementToRows(db, statement.handle(), query.fields);
    } catch (const std::exception& e) {
        throw std::runtime_error(LocalDatabaseErrorText(e).toStdString());
    }
}

// For statements that change data, which QueryBound refuses. Their commits pass through
// CountCommit and so show in DataVersion.
void TLocalDatabase::Execute(const QString& sql)
{
    try {
        server::store::executeStatements(Db(), sql.toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(LocalDatabaseErrorText(e).toStdString());
    }
}
