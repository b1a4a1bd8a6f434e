/*
 * Finds where a record's name is used by searching the schema of the open database for known
 * column names, then either carries a rename to those columns or reports the first one still
 * holding the name. columnsOf supplies the column names for a kind of record, and columnsNamed
 * matches them with the tables that exist. A new table is therefore covered as soon as it uses one
 * of these column names, while a column with a new name must be added to columnsOf.
 */
#include "server/methods/name_references.h"

#include "engine/packet/packet.h" // equalsIgnoreCase

#include <initializer_list>
#include <vector>

namespace server::methods {

namespace {

// Own tables matter only to the in-use check; a rename goes through them as well.
struct ReferenceColumns {
    std::initializer_list<const char*> nameColumns; // columns holding the record's name
    std::initializer_list<const char*> idColumns;   // columns holding its id (in-use check only)
    std::initializer_list<const char*> ownTables;   // the record's own rows, which go with it
};

const ReferenceColumns& columnsOf(NamedRecord kind)
{
    // Static because a reference is returned: the lists and the arrays behind them must outlive
    // the call.
    static const ReferenceColumns warehouse{{"W_Name", "w_name_kcdb", "W_Name1"}, {}, {"WareBasic", "U_Ware"}};
    static const ReferenceColumns payment{{"Settlement"}, {}, {"Settlement"}};
    static const ReferenceColumns employee{{"Personnel_Name", "C_Personnel_Name", "mryg", "Mobile_Myyg"}, {},
                                           {"PersonnelBasic", "Personnel_Tc"}};
    static const ReferenceColumns branch{{"Chain_Name"}, {"Chain_ID"}, {"Chain"}};
    static const ReferenceColumns user{{"U_Name"}, {}, {"Users", "U_Ware", "LoginRecord"}};
    switch (kind) {
    case NamedRecord::Warehouse: return warehouse;
    case NamedRecord::PaymentMethod: return payment;
    case NamedRecord::Employee: return employee;
    case NamedRecord::Branch: return branch;
    case NamedRecord::Operator: return user;
    }
    return user;
}

// Ignores case, as SQLite does for table and column names.
bool listed(std::initializer_list<const char*> names, const std::string& name)
{
    for (const char* n : names)
        if (engine::equalsIgnoreCase(n, name)) return true;
    return false;
}

// Names cannot be bound as parameters, so they are quoted into the SQL, with inner quotes doubled:
// a"b becomes "a""b".
std::string quotedIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct Column {
    std::string table, column;
};

// Every column of every user table whose name is one of `names`.
std::vector<Column> columnsNamed(store::Database& db, std::initializer_list<const char*> names)
{
    std::vector<std::string> tables;
    {
        // The underscore is escaped because LIKE takes it as any character; otherwise a user table
        // called sqlitex would be skipped too.
        store::Statement st(db.handle(), "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'");
        while (st.step()) tables.push_back(st.text(0));
    }
    std::vector<Column> out;
    for (const std::string& table : tables) {
        store::Statement info(db.handle(), "select name from pragma_table_info(?)");
        info.bind(1, table);
        while (info.step()) {
            const std::string column = info.text(0);
            if (listed(names, column)) out.push_back({table, column});
        }
    }
    return out;
}

bool holds(store::Database& db, const Column& c, const std::string& value)
{
    store::Statement st(db.handle(), "select 1 from " + quotedIdentifier(c.table) + " where " +
                                         quotedIdentifier(c.column) + " = ? limit 1");
    st.bind(1, value);
    return st.step();
}

} // namespace

void carryRename(store::Database& db, NamedRecord kind, const std::string& oldName, const std::string& newName)
{
    // Compared exactly, so a change of case alone is still carried over.
    if (oldName == newName) return;
    for (const Column& c : columnsNamed(db, columnsOf(kind).nameColumns)) {
        store::Statement st(db.handle(), "update " + quotedIdentifier(c.table) + " set " + quotedIdentifier(c.column) +
                                             " = ? where " + quotedIdentifier(c.column) + " = ?");
        st.bind(1, newName).bind(2, oldName);
        st.step();
    }
}

// Answers "table.column" of the first use found, or "" when there is none. Names are searched
// before ids.
std::string whereNamed(store::Database& db, NamedRecord kind, const std::string& name, const std::string& id)
{
    const ReferenceColumns& refs = columnsOf(kind);
    const auto search = [&](std::initializer_list<const char*> columns, const std::string& value) -> std::string {
        // An empty value would match every row whose column is blank and report a use that is
        // none.
        if (value.empty()) return {};
        for (const Column& c : columnsNamed(db, columns))
            if (!listed(refs.ownTables, c.table) && holds(db, c, value)) return c.table + "." + c.column;
        return {};
    };
    std::string where = search(refs.nameColumns, name);
    if (where.empty()) where = search(refs.idColumns, id);
    return where;
}

} // namespace server::methods
