#pragma once
// Reading the one-row record packets that the master-data dialogs send (Update_Khxx, Update_Spxx):
// fields by name without regard to case; a missing field or a null reads as empty / zero.
#include "engine/packet/packet.h"
#include "server/rpc/method_call.h"
#include "server/store/database.h"

#include <string>

namespace server::methods {

class RecordRow {
public:
    // The first row of the packet; refuses a packet without rows.
    explicit RecordRow(const engine::Packet& packet);

    bool has(const char* field) const { return packet_.fieldIndex(field) >= 0; }
    std::string text(const char* field) const;     // as sent
    std::string trimmedText(const char* field) const;
    double real(const char* field) const;
    long long integer(const char* field) const;
    bool flag(const char* field) const;             // true for any non-zero value, "True", "1"

private:
    const engine::Value* cell(const char* field) const;
    const engine::Packet& packet_;
};

std::string trimmed(const std::string& text);

// The next free id of a table: one more than the largest id made only of digits, at least `width`
// digits wide (wider when the largest already is), "1" padded with zeros when there is none.
std::string nextNumericId(store::Database& db, const std::string& table, const std::string& column, int width);

} // namespace server::methods
