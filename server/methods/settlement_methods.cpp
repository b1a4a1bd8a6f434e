// Customer receipts and supplier payments: Update_Khzw and Update_Ghszw post a voucher over the
// partner's ticked open documents, Delete_Skd and Delete_Fkd remove one again.
#include "engine/posting/packet_rows.h"
#include "engine/posting/settlement_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

#include <cmath>

namespace server::methods {

namespace {

using engine::posting::PacketRows;
using engine::posting::SettlementSide;

// Ties one settlement side to its two rights, so receipts and payments run through the same
// handlers and differ only in this data. The side is held by reference and must outlive the
// struct.
struct VoucherMethods {
    const SettlementSide& side;
    RightPosition postRight;
    RightPosition deleteRight;
};

const VoucherMethods kReceipts{engine::posting::kReceiptSide, {"U_Sale", 7, "添加收款单"},
                               {"U_Sale", 6, "客户往来账务"}};
const VoucherMethods kPayments{engine::posting::kPaymentSide, {"U_Purchase", 7, "添加付款单"},
                               {"U_Purchase", 6, "供货商往来账务"}};

engine::Money moneyCell(const PacketRows& h, const char* field)
{
    // The finite test catches NaN, which would slip past a plain magnitude comparison. Negative
    // amounts pass, and so does exactly 1e12; only larger magnitudes are refused before the
    // conversion to Money.
    const double v = h.number(0, field);
    if (!std::isfinite(v) || std::fabs(v) > 1e12) throw rpc::Refusal(1, "单据金额不正确，不能保存！");
    return engine::Money::fromDouble(v);
}

// Only the partner's id and name fields differ between the two sides, so their field names come
// from the side; the remaining fields are read under the same names for both.
engine::posting::SettlementHeader voucherHeader(const VoucherMethods& m, const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::SettlementHeader out;
    out.partnerId = h.text(0, m.side.headerPartnerId);
    out.partnerName = h.text(0, m.side.headerPartnerName);
    out.amount = moneyCell(h, "fkje");
    out.discount = moneyCell(h, "yhje");
    out.settlement = h.text(0, "fkfs");
    out.handler = h.text(0, "ygmc");
    out.date = h.text(0, "rq");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_Name");
    out.docKey = documentKey(packet);
    return out;
}

// Collects the ids of rows whose fk_zt is nonzero, in packet order. Flags 0, 1, 0 yield just the
// second row's id.
std::vector<std::string> tickedIds(const engine::Packet& documents)
{
    PacketRows rows(documents);
    std::vector<std::string> out;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows.integer(r, "fk_zt") != 0) out.push_back(rows.text(r, "id"));
    return out;
}

void addVoucherMethods(rpc::Dispatcher& d, const VoucherMethods& m)
{
    // The handler keeps a reference to m after this function returns, so callers must pass an
    // object that lives as long as the dispatcher, as the two namespace constants do.
    d.add(m.side.postMethod, [&m](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v1"), documents = c.packet("v2");
        auto header = voucherHeader(m, headerPacket);
        const auto ticked = tickedIds(documents);
        const KeptDocumentKey key(c, header.docKey, {&headerPacket, &documents});
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &m.postRight);
            // Runs before the posting, while the fingerprint is kept after it in the same
            // callback, so a posting that throws never reaches the fingerprint step.
            key.refuseOtherPackets(db);
            // The flag separates a packet without documents from one where nothing is ticked:
            // three unticked rows give an empty id list and true, no rows give an empty list and
            // false.
            engine::posting::postSettlement(db, m.side, header, ticked, !documents.rows.empty(),
                                            engine::posting::PostingTime::now());
            key.keepFingerprint(db);
        });
        c.setMessage("");
        return ok();
    });

    d.add(m.side.deleteMethod, [&m](rpc::MethodCall& c) {
        const std::string id = c.text("id");
        const std::string operatorName = c.text("u_name");
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, operatorName, c.clientId(), &m.deleteRight);
            engine::posting::deleteSettlement(db, m.side, id);
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace

void registerSettlementMethods(rpc::Dispatcher& d)
{
    addVoucherMethods(d, kReceipts);
    addVoucherMethods(d, kPayments);
}

} // namespace server::methods
