/*
 * Looks up field types and packet fields by name, through one comparison that ignores case.
 */
#include "engine/packet/packet.h"

#include <array>
#include <cctype>

namespace engine {

namespace {
// The order must follow FieldType, since both conversions go by position: entry 3 is "money" as
// FieldType::Money is 3.
constexpr std::array<const char*, 8> kTypeNames = {"string", "integer", "float", "money", "boolean", "datetime", "memo", "blob"};
}

const char* fieldTypeName(FieldType type) { return kTypeNames[static_cast<std::size_t>(type)]; }

bool fieldTypeFromName(const std::string& name, FieldType& out)
{
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (equalsIgnoreCase(name, kTypeNames[i])) { out = static_cast<FieldType>(i); return true; }
    return false;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    // The cast is needed because tolower is undefined for a negative char, which bytes of UTF-8
    // text can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int Packet::fieldIndex(const std::string& name) const
{
    // When two fields share a name, the first one wins.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (equalsIgnoreCase(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

} // namespace engine
