#pragma once
// What every document-saving method checks and reads the same way: the operator a header names, and
// the document line packet.
#include "engine/packet/packet.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/stock_posting.h"
#include "engine/posting/temp_sheet.h"

#include <functional>
#include <optional>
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

// The header of a temporary save (and the fields an order's header shares with it): partner, date,
// warehouses, handler, payment method, note, operator, the source and reopened numbers, kind and key.
engine::posting::TempHeader tempHeader(const engine::Packet& header);

// The one header row of a document; refuses a header packet without rows.
void requireOneRow(const engine::Packet& header);

// The header fields that every stock document's save packet carries alike (the partner's id and name,
// the date, warehouse, handler, payment method, operator, amounts, the continued document and the
// screen's key), read from its one row into a sale's or a receipt's header.
template <class Header>
void readDocumentHeader(const engine::Packet& packet, Header& out, std::string& partnerId, std::string& partnerName)
{
    requireOneRow(packet);
    engine::posting::PacketRows h(packet);
    partnerId = h.text(0, "Ghs_id");
    partnerName = h.text(0, "Ghs_Name");
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.handler = h.text(0, "ygmc");
    out.settlement = h.text(0, "fkfs");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.operatorId = h.text(0, "u_id");
    out.oldId = h.text(0, "old_id");
    out.due = h.number(0, "yfje");
    out.paid = h.number(0, "sfje");
    out.discount = h.number(0, "yhje");
    out.prepayment = h.number(0, "yfk");
    out.invoice = h.text(0, "InvoiceNO");
    out.docKey = documentKey(packet);
}

// Runs one document in one write transaction of the call's account set; a refusal of the rules
// (result 1) or a database error undoes everything it wrote. A database error answers
// `databaseErrorResult`, the result by which the calling screen tells an error from a refusal.
void postDocument(rpc::MethodCall& c, const std::function<void(engine::posting::Connection&)>& work,
                  int databaseErrorResult = 1);

// A document's client key as the server keeps it: per method and calling program (the key given to
// the posting is prefixed with the client id), and with a fingerprint of the packets sent, so that a
// repeat carrying other figures is refused instead of answered with the first posting's number. The
// clock time of a header's `rq` is left out of the fingerprint: a screen writes the time of each save.
class KeptDocumentKey {
public:
    // `key` (the header's Doc_Key, read already) is rewritten to the form the posting keeps.
    KeptDocumentKey(const rpc::MethodCall& c, std::string& key, const std::vector<const engine::Packet*>& packets);
    // Before the posting: refuses a key posted before with other packets.
    void refuseOtherPackets(engine::posting::Connection& db) const;
    // After the posting, in its transaction: writes the fingerprint beside the key it recorded.
    void keepFingerprint(engine::posting::Connection& db) const;

private:
    std::string storedKey_, fingerprint_;
};

// Posts `work` at most once per method, calling program and client key (the `Doc_Key` of `keyed`,
// the header): a repeat whose packets are the same answers what the first posting answered (its
// number or row) and writes nothing; a repeat whose packets differ is refused. Without a key every
// call posts. Returns what `work` returned, or the first posting's answer.
std::string postOnce(rpc::MethodCall& c, const char* method, const engine::Packet& keyed,
                     const std::vector<const engine::Packet*>& packets,
                     const std::function<std::string(engine::posting::Connection&)>& work);

// The number a document already posted under `key` got, read outside the write queue, after the same
// operator check the posting makes: a till sending its sales again is answered without waiting for the
// writes of other callers. Nothing when the key is empty or not yet posted.
std::optional<std::string> numberPostedEarlier(rpc::MethodCall& c, const std::string& key, const std::string& method,
                                               const std::string& operatorName);

} // namespace server::methods
