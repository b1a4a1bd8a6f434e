#pragma once
// The schema script of the local database: the changes of the database design, in numbered positions
// 1..61 (61 is the client version the till reports) and the later corrections after them, each a list
// of groups. A group is one statement or
// a chain: it runs whole or not at all (a failing statement undoes its chain). A group that ran is
// recorded in the file (table LocalSchemaStep) and never runs again; a group that fails (a table the
// local file does not hold, a column already there) is silently tried again on the next run. So a
// second run changes nothing and reports nothing.
#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;
namespace server::store { class Database; }

struct TSchemaGroup {
    std::string id;                      // "position.group", e.g. "25.3"; never renumbered once shipped
    std::vector<std::string> statements; // the chain, in order
};

// Every group of the script, in the order of its positions.
const std::vector<TSchemaGroup>& LocalSchemaScript();
// The highest position of the script.
int LastSchemaPosition();

// Runs the groups of one position that have not run yet; returns how many ran now. Positions without
// statements and positions outside the script do nothing.
int Update_Data(int position, server::store::Database& db);

// Runs positions 1 to LastSchemaPosition() in order and adds "升级本地数据库结构完成！" to the memo (when given). Returns how
// many groups ran now.
int Update_Client_Database(server::store::Database& db, QPlainTextEdit* memo = nullptr);
