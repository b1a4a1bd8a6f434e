#pragma once
// The till's local database: the encrypted file data/POS_Date.dat beside the program, holding copies of
// the server's master tables and the till's own offline records (sales, their stock movements, held
// sales). While the till sells offline, the SQL gateway runs its SQL text here (TLocalSql).
#include "common/net/server_gateway.h"
#include "server/store/result_packet.h"

#include <QHash>

#include <QString>

#include <map>
#include <optional>
#include <memory>
#include <stdexcept>

namespace engine { struct Packet; }
namespace server::store { class Database; class Statement; }
namespace engine::posting { class Connection; class SqliteConnection; }

class TLocalDatabase : public TLocalSql {
public:
    TLocalDatabase();
    ~TLocalDatabase() override;

    // The file: the program folder + "data/POS_Date.dat".
    static QString FilePath();
    // The database password: SysSetup.ini [POS] DB_Password, else the shipped value. Never shown or logged.
    static QString Password();

    // Opens the file anew (closing it first). A missing file is created with the tables the till
    // delivers (PJ_CK, StockChange, TempSheet); an existing file is never replaced, whatever is wrong
    // with it. message: "连接本地数据库成功！" or "更新数据失败：连接本地数据库失败！" + the reason.
    bool Conn_ClientADO(QString& message);
    bool Connected() const { return db_ != nullptr; }
    void Close();

    engine::Packet Query(const QString& sql) override;
    void Execute(const QString& sql) override;
    engine::Packet QueryBound(const QString& sql, const QStringList& values) override;
    // Moves on with every commit on the file, by this connection or another, and with every opening.
    std::optional<quint64> DataVersion() const override;

    // The open connection for the commands that run several statements in one transaction; throws when
    // the file is not open.
    server::store::Database& Db();
    // The open file for the posting and pricing rules. It keeps their statements prepared from one call
    // to the next (a scan prices its line every time); throws when the file is not open.
    engine::posting::Connection& Rules();

private:
    std::unique_ptr<server::store::Database> db_;
    std::unique_ptr<engine::posting::SqliteConnection> rules_; // on db_, ended before it
    // The screens' own queries of QueryBound by their text, on db_ and ended before it.
    struct TBoundQuery {
        std::unique_ptr<server::store::Statement> statement;
        server::store::StatementFields fields;
    };
    QHash<QString, std::shared_ptr<TBoundQuery>> bound_;
    quint32 opening_ = 0; // which opening of a file in this run db_ is
    static int CountCommit(void* database);
    mutable quint64 changes_ = 0;      // commits seen on db_
    mutable long long othersSeen_ = -1; // the data version of the file last seen
    mutable std::unique_ptr<server::store::Statement> othersVersion_;
};

// The cashier's text for a failure on the local file: the texts of the till and its rules as they
// are, the database's own (English) texts in Chinese; a missing table or column means the file has not
// been filled from the server yet. A failure without a Chinese text of its own keeps the database's
// words in brackets after the Chinese, as the server connection's messages do.
QString LocalDatabaseErrorText(const std::exception& error);

// The tables the delivered file holds, as statements (one transaction creates them in a new file).
const char* DeliveredTablesSql();
