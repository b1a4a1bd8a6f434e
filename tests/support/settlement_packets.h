#pragma once
// Receipt and payment vouchers as their screens send them, and the raw calls that post and delete
// them on a test server.
#include "support/rpc_client.h"

#include "engine/packet/packet_codec.h"
#include "engine/posting/settlement_posting.h"

#include <string>
#include <vector>

namespace testing_support {

struct VoucherSpec {
    std::string partnerId, partnerName;
    double amount = 0, discount = 0;
    std::string settlement = "现金", handler = "张三", date = "2026-12-15", note, operatorName = "admin", docKey;
};

inline engine::Packet voucherHeaderPacket(const engine::posting::SettlementSide& side, const VoucherSpec& v)
{
    engine::Packet p;
    p.fields = engine::posting::voucherHeaderFields(side);
    p.rows.push_back({v.partnerId, v.partnerName, engine::Money::fromDouble(v.amount), engine::Money::fromDouble(v.discount),
                      v.settlement, v.handler, v.date, v.note, v.operatorName, v.docKey});
    return p;
}

// The open-documents packet: every listed document with its tick (the server reads id and fk_zt).
struct ListedDocument {
    std::string id;
    bool ticked = true;
};
inline engine::Packet openDocumentsPacket(const std::vector<ListedDocument>& docs)
{
    engine::Packet p;
    p.fields = {{"id", engine::FieldType::String, 50}, {"fk_zt", engine::FieldType::Boolean, 0}};
    for (const auto& d : docs) p.rows.push_back({d.id, d.ticked});
    return p;
}

struct VoucherAnswer {
    int status = 0;
    int result = -1;
    std::string message;
};

inline VoucherAnswer answerOf(const RpcAnswer& a)
{
    VoucherAnswer out;
    out.status = a.status;
    if (a.status != 200) return out;
    out.message = a.body["result"][0].get<std::string>();
    out.result = a.body["result"][1].get<int>();
    return out;
}

// Update_Khzw / Update_Ghszw(Client_Database, Result_Str, header, documents).
inline VoucherAnswer postVoucher(int port, const engine::posting::SettlementSide& side, const VoucherSpec& v,
                                 const std::vector<ListedDocument>& docs, const std::string& client = "drovik-TEST")
{
    return answerOf(postRpc(port, side.postMethod,
                            {"shop", "", engine::packetToJson(voucherHeaderPacket(side, v)),
                             engine::packetToJson(openDocumentsPacket(docs))},
                            "qarmun", client));
}

// Delete_Skd / Delete_Fkd(Client_Database, Result_Str, id, u_name).
inline VoucherAnswer deleteVoucher(int port, const std::string& method, const std::string& id,
                                   const std::string& operatorName = "admin", const std::string& client = "drovik-TEST")
{
    return answerOf(postRpc(port, method, {"shop", "", id, operatorName}, "qarmun", client));
}

} // namespace testing_support
