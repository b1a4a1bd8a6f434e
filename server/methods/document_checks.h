#pragma once
// What every document-saving method checks and reads the same way: the operator a header names, and
// the document line packet.
#include "engine/packet/packet.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/stock_posting.h"
#include "engine/posting/temp_sheet.h"

#include <functional>
#include <string>
#include <vector>

namespace server::rpc {
class MethodCall;
}

namespace server::methods {

struct RightPosition {
    const char* module; // a rights column of Users: U_Sale, U_Purchase, ...
    int position;       // counted from 1
    const char* caption;
};

// The operator a document names must exist and have logged in from the calling program run, and,
// when a right is given, hold it (a position past the end of the string counts as held; admin holds
// every right). Refuses otherwise.
void requireOperator(engine::posting::Connection& db, const std::string& operatorName, const std::string& clientId,
                     const RightPosition* right = nullptr);

// The client's document key of a header; refuses a key longer than the store keeps.
std::string documentKey(const engine::Packet& header);

// The 17-field document lines as the stock posting and the temporary store take them.
std::vector<engine::posting::MovementLine> movementLines(const engine::Packet& lines);
std::vector<engine::posting::TempLine> tempLines(const engine::Packet& lines);

// The one header row of a document; refuses a header packet without rows.
void requireOneRow(const engine::Packet& header);

// Runs one document in one write transaction of the call's account set; a refusal of the rules
// (result 1) or a database error undoes everything it wrote. A database error answers
// `databaseErrorResult`, the result by which the calling screen tells an error from a refusal.
void postDocument(rpc::MethodCall& c, const std::function<void(engine::posting::Connection&)>& work,
                  int databaseErrorResult = 1);

} // namespace server::methods
