#pragma once
// The class or type of an imported row, given by its caption: the import packets leave the code field
// empty and name the class in a field of their own.
#include "engine/packet/packet.h"
#include "server/store/database.h"

#include <string>
#include <vector>

namespace server::methods {

// The code of the product class tree's root ("所有商品"), which no tool removes.
constexpr const char* kRootClass = "00000001";

// The account set's tables, whether one has a column (by name, without regard to case), and a name
// quoted as an SQL identifier.
std::vector<std::string> tables(store::Database& db);
bool hasColumn(store::Database& db, const std::string& table, const std::string& column);
std::string quotedName(const std::string& name);

// Fills `codeField` of every row whose code is empty and whose `nameField` names a row of `table`
// (by NoteName), or the root class when it names none; refuses a caption that matches no row or several.
engine::Packet withClassFromName(store::Database& db, engine::Packet packet, const char* codeField, const char* nameField,
                                 const char* table, const char* what);

} // namespace server::methods
