/*
 * Gives the master-record methods small steps over a packet or an open database. No state is kept
 * between calls, and the database functions work on the caller's handle, so they take part in
 * whatever transaction it has open.
 */
#include "server/methods/record_helpers.h"

namespace server::methods {

engine::Packet onlyRow(const engine::Packet& packet, std::size_t row)
{
    engine::Packet one;
    one.fields = packet.fields;
    // A row past the end gives a packet with fields but no rows, which RecordRow refuses.
    if (row < packet.rows.size()) one.rows.push_back(packet.rows[row]);
    return one;
}

bool rowExists(store::Database& db, const char* table, const char* column, const std::string& value)
{
    // Table and column names are the callers' constants, never outside input.
    store::Statement st(db.handle(), std::string("select 1 from ") + table + " where " + column + " = ? limit 1");
    st.bind(1, value);
    return st.step();
}

std::string loggedInOperator(store::Database& db, const std::string& clientId)
{
    if (clientId.empty()) return {};
    // A client can have several logins; the highest id wins.
    store::Statement st(db.handle(), "select U_Name from LoginRecord where AppID = ? order by id desc limit 1");
    st.bind(1, clientId);
    return st.step() ? st.text(0) : std::string();
}

void bookOpeningAmount(store::Database& db, const engine::posting::LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& partnerName, double change)
{
    engine::posting::SqliteConnection conn(db.handle());
    engine::posting::bookOpeningAmount(conn, ledger, partnerId, partnerName, change, engine::posting::PostingTime::now());
}

double openingAmount(double value)
{
    // Checked before rounding, so roundMoney only sees values in range.
    if (!engine::isMoneyValue(value)) throw rpc::Refusal(1, "期初金额不正确，不能保存！");
    return engine::roundMoney(value);
}

} // namespace server::methods
