#pragma once
// Sales returns, purchase returns and exchanges as their screens send them, and the raw calls that
// post them to a test server: for the server tests and the posting benchmarks.
#include "support/sale_packets.h"

namespace testing_support {

// A return's header (Save_XsTh, Save_cgth): the partner, the warehouse, the amounts, the document
// returned against (TH_ID) and the temporary return continued (old_id).
struct ReturnSpec {
    std::string partnerId = "C1", partnerName = "王芳";
    std::string date = "2026-12-15 11:00";
    std::string warehouse = "主仓库", handler = "张三", settlement = "现金", note = "";
    std::string operatorName = "admin";
    std::string oldId, returnOf;
    double due = -1, paid = -1, discount = 0, prepayment = 0; // due -1: the lines' sum; paid -1: the due
    std::string invoice, docKey;
};

inline double saleSideSum(const std::vector<SaleLineSpec>& lines, bool withRate = true)
{
    double sum = 0;
    for (const auto& l : lines) sum += l.dj * l.sl * (withRate ? l.dzl : 1.0);
    return sum;
}

inline engine::Packet returnHeaderPacket(const ReturnSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::returnHeaderFields();
    p.rows.push_back({h.partnerId, h.partnerName, h.date, h.warehouse, h.handler, h.settlement, h.note, h.operatorName,
                      std::string("01"), std::string("01"), h.oldId, h.due, h.paid, h.discount, h.prepayment, false,
                      engine::Value{}, engine::Value{}, h.invoice, h.returnOf, h.docKey});
    return p;
}

// Save_XsTh or Save_cgth with the lines; a due or paid of -1 is filled in from the lines.
inline SaveAnswer postReturn(int port, const std::string& method, const std::vector<SaleLineSpec>& lines, ReturnSpec h,
                             const std::string& client = "drovik-TEST")
{
    if (h.due < 0) h.due = saleSideSum(lines, method == "Save_XsTh");
    if (h.paid < 0) h.paid = h.due - h.discount;
    return postDocumentSave(port, method, saleLinePacket(lines), returnHeaderPacket(h), client);
}

// An exchange's header (Update_Xshh), the amounts already signed as the screen sends them.
struct ExchangeSpec {
    std::string customerId = "C1", customerName = "王芳";
    std::string date = "2026-12-15 12:00";
    std::string backWarehouse = "主仓库", outWarehouse = "主仓库", handler = "张三", settlement = "现金";
    std::string operatorName = "admin";
    double due = 0, paid = 0, discount = 0;
    std::string docKey;
};

inline engine::Packet exchangeHeaderPacket(const ExchangeSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::exchangeHeaderFields();
    p.rows.push_back({h.customerId, h.customerName, h.date, h.backWarehouse, h.outWarehouse, h.outWarehouse, h.handler,
                      h.settlement, std::string(), h.operatorName, std::string("01"), std::string("01"), std::string(), h.due,
                      h.paid, h.discount, 0.0, false, engine::Value{}, engine::Value{}, std::string(), h.docKey});
    return p;
}

// Update_Xshh(Client_Database, Result_Str, djid, header, goods back, goods out).
inline SaveAnswer postExchange(int port, const ExchangeSpec& h, const std::vector<SaleLineSpec>& back,
                               const std::vector<SaleLineSpec>& out, const std::string& client = "drovik-TEST")
{
    RpcAnswer a = postRpc(port, "Update_Xshh",
                          {"shop", "", "", engine::packetToJson(exchangeHeaderPacket(h)), engine::packetToJson(saleLinePacket(back)),
                           engine::packetToJson(saleLinePacket(out))},
                          "qarmun", client);
    SaveAnswer r;
    r.status = a.status;
    if (a.status != 200) return r;
    r.message = a.body["result"][0].get<std::string>();
    r.number = a.body["result"][1].get<std::string>();
    r.result = a.body["result"][2].get<int>();
    return r;
}

} // namespace testing_support
