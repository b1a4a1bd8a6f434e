#pragma once
// A sale held at the till (TempSheet kind 41), written once for the server's Save_Temp_Dj_POS and for
// the till's local file offline: one row per line with a product, the header repeated on each row.
// Holding again a held sale that was taken back replaces its rows under its number; a new held sale
// is numbered "T-" + the time as yyyymmddhhmmss, with "-2", "-3" ... when that number is taken (two
// holds within one second). Runs inside the caller's one transaction.
#include "engine/packet/packet.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace engine::posting {

struct TillHoldHeader {
    std::string memberId, memberName; // Ghs_id, Ghs_Name
    std::string date;                 // rq, "yyyy-mm-dd"
    std::string warehouse, handler;   // ckmc, ygmc
    std::string settlement, note;     // fkfs ("现金"), bz ("前台挂单")
    std::string operatorName, chainId;
    std::string oldId;                // the held sale taken back into the screen
};

struct TillHoldLine {
    std::string productId, unit, barcode, batch;
    std::string status, remark; // bz and spbz, stored as bz + ";" + spbz as a sale's lines are
    double quantity = 0, price = 0, discount = 1;
    bool specialPrice = false;
    long long countedServiceLine = 0; // Jcxf
};

struct TillHold {
    TillHoldHeader header;
    std::vector<TillHoldLine> lines;
};

// The header packet (the held-sale layout CDS_XS_DD) and the sales screen's line table as a hold.
// Lines without a product id are left out.
TillHold tillHoldFromPackets(const Packet& lines, const Packet& header);

// The layout of the held-sale header packet, in field order; the last field is the till's key of the
// sale on the screen (`Doc_Key`), by which the server holds it once however often it is sent.
const std::vector<FieldDef>& tillHoldHeaderFields();

inline constexpr int kTillHoldKind = 41;

// Stores the hold and returns its number. Refuses a hold without lines and an old id that names a
// temporary document of another kind.
std::string storeTillHold(Connection& db, const TillHold& hold, const PostingTime& at);

} // namespace engine::posting
