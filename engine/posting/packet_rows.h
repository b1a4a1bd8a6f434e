#pragma once
// Reads the cells of a document packet by field name (without regard to case), whatever type the
// sending screen gave the field: what a posting needs is text, a number or a flag.
#include "engine/packet/packet.h"

#include <string>

namespace engine::posting {

class PacketRows {
public:
    explicit PacketRows(const Packet& packet) : packet_(packet) {}
    std::size_t size() const { return packet_.rows.size(); }
    bool has(const char* field) const { return packet_.fieldIndex(field) >= 0; }

    // Empty text, 0 or the fallback for a missing field or a null cell.
    std::string text(std::size_t row, const char* field) const;
    double number(std::size_t row, const char* field, double fallback = 0) const;
    long long integer(std::size_t row, const char* field, long long fallback = 0) const;

private:
    const Value* cell(std::size_t row, const char* field) const;
    const Packet& packet_;
};

} // namespace engine::posting
