#pragma once
// What the master-record methods share: reading the fields of a packet row by name, trimming,
// numbering ids, and the operator logged in on the calling client.
#include "engine/packet/packet.h"
#include "server/methods/method_helpers.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <string>
#include <string_view>

namespace server::methods {

// One row of a packet sent by a dialog, read by field name (without regard to case). A field the
// packet does not have reads as empty text, 0 or false.
class PacketRow {
public:
    PacketRow(const engine::Packet& packet, std::size_t row) : packet_(packet), row_(row) {}
    std::string text(const char* field) const;
    std::string trimmed(const char* field) const;
    long long integer(const char* field) const;
    bool flag(const char* field) const;
    engine::Money money(const char* field) const;

private:
    const engine::Value* value(const char* field) const;
    const engine::Packet& packet_;
    std::size_t row_;
};

// The packet's first row; refuses when the packet has none.
PacketRow firstRow(const engine::Packet& packet, const char* what);

std::string trim(std::string_view text);

// The next free id of a table: one more than the largest all-digit id, written with leading zeros to at
// least `width` digits (the largest id's own width when it is wider).
std::string nextNumber(store::Database& db, const char* table, const char* column, int width);

// Whether a row of `table` has `column` equal to `value` (text comparison of the column's collation).
bool rowExists(store::Database& db, const char* table, const char* column, const std::string& value);

// The operator whose login the calling client registered last (czydl); empty when none.
std::string loggedInOperator(store::Database& db, const std::string& clientId);

// Runs the work in one write transaction of the call's account set (all of it or nothing) and answers
// success; a refusal raised by the work answers its code and text.
template <class Work>
nlohmann::json written(rpc::MethodCall& c, Work work)
{
    c.accountSet()->write([&](store::Database& db) { work(db); });
    c.setMessage("");
    return ok();
}

} // namespace server::methods
