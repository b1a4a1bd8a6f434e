#pragma once
// The class or type of an imported row, given by its caption: the import packets leave the code field
// empty and name the class in a field of their own.
#include "engine/packet/packet.h"
#include "server/store/database.h"

namespace server::methods {

// Fills `codeField` of every row whose code is empty and whose `nameField` names a row of `table`
// (by NoteName), or the root class when it names none; refuses a caption that matches no row or several.
engine::Packet withClassFromName(store::Database& db, engine::Packet packet, const char* codeField, const char* nameField,
                                 const char* table, const char* what);

} // namespace server::methods
