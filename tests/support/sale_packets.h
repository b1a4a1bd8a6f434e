#pragma once
// Sale and temporary-document packets as the sale screen sends them, and the raw calls that post
// them to a test server: for the server tests and the posting benchmarks.
#include "support/rpc_client.h"

#include "engine/packet/packet_codec.h"
#include "engine/posting/document_packets.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

// The code the seeded shops give their product n: "P00001" for 1.
inline std::string productCode(int n)
{
    char code[16];
    std::snprintf(code, sizeof code, "P%05d", n);
    return code;
}

struct SaleLineSpec {
    std::string productId;
    double dj = 0, sl = 1, dzl = 1;
    std::string unit = {};  // empty: the main unit
    std::string batch = {}; // Useful_Life
    std::string note = {};
};

struct SaleHeaderSpec {
    std::string customerId = "0001", customerName = "零售客户";
    std::string date = "2026-12-15 10:30";
    std::string warehouse = "主仓库", handler = "", settlement = "现金", note = "";
    std::string operatorName = "admin", chainId = "01", operatorId = "01";
    std::string oldId, orderId;
    double due = 0, paid = 0, discount = 0, prepayment = 0;
    std::string invoice, repaymentDate, docKey;
    int tempKind = 4;
};

inline engine::Packet saleLinePacket(const std::vector<SaleLineSpec>& lines)
{
    engine::Packet p;
    p.fields = engine::posting::documentLineFields();
    for (const auto& l : lines) {
        const double zje = l.dj * l.sl * l.dzl;
        p.rows.push_back({l.productId, std::string(), l.unit, std::string(), l.dj, l.sl, zje, l.note, l.dzl, std::string(),
                          std::string(), std::string(), l.batch, std::int64_t{0}, engine::Value{}, engine::Value{},
                          engine::Value{}});
    }
    return p;
}

inline engine::Packet saleHeaderPacket(const SaleHeaderSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::saleHeaderFields();
    p.rows.push_back({h.customerId, h.customerName, h.date, h.warehouse, h.handler, h.settlement, h.note, h.operatorName,
                      h.chainId, h.operatorId, h.oldId, h.due, h.paid, h.discount, h.prepayment, false, engine::Value{},
                      engine::Value{}, h.invoice, h.repaymentDate, h.docKey});
    return p;
}

inline engine::Packet tempHeaderPacket(const SaleHeaderSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::tempHeaderFields();
    p.rows.push_back({h.customerId, h.customerName, h.date, h.warehouse, h.handler, h.settlement, h.note, h.operatorName,
                      h.chainId, h.operatorId, false, h.orderId, std::int64_t{h.tempKind}, h.oldId, h.docKey});
    return p;
}

// A goods receipt's header as the receipt screen sends it to Save_cgjh; a due of -1 asks the test to
// add it up from the lines.
struct ReceiptSpec {
    std::string supplierId = "G1", supplierName = "贝贝母婴";
    std::string date = "2026-12-15 09:40";
    std::string warehouse = "主仓库", handler = "张三", settlement = "现金", note = "";
    std::string operatorName = "admin";
    std::string oldId, orderId;
    double due = -1, paid = 0, discount = 0, prepayment = 0;
    std::string invoice, docKey;
};

inline engine::Packet receiptHeaderPacket(const ReceiptSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::receiptHeaderFields();
    p.rows.push_back({h.supplierId, h.supplierName, h.date, h.warehouse, h.handler, h.settlement, h.note, h.operatorName,
                      std::string("01"), std::string("01"), h.oldId, h.due, h.paid, h.discount, h.prepayment, false,
                      engine::Value{}, engine::Value{}, h.invoice, h.docKey});
    return p;
}

struct SaveAnswer {
    int status = 0;
    int result = -1;
    std::string message;
    std::string number;
};

// The answer of a call that gives back Result_Str and its result (Save_Temp_Dj, the undos, the holds).
inline SaveAnswer messageAndResultOf(const RpcAnswer& a)
{
    SaveAnswer out;
    out.status = a.status;
    if (a.status != 200) return out;
    out.message = a.body["result"][0].get<std::string>();
    out.result = a.body["result"][1].get<int>();
    return out;
}

// A final document save(Client_Database, Result_Str, djid, lines, header), Save_PfXs or Save_cgjh:
// the answer holds Result_Str, djid, result.
inline SaveAnswer postDocumentSave(int port, const std::string& method, const engine::Packet& lines,
                                   const engine::Packet& header, const std::string& client = "drovik-TEST")
{
    RpcAnswer a = postRpc(port, method, {"shop", "", "", engine::packetToJson(lines), engine::packetToJson(header)},
                          "qarmun", client);
    SaveAnswer out;
    out.status = a.status;
    if (a.status != 200) return out;
    out.message = a.body["result"][0].get<std::string>();
    out.number = a.body["result"][1].get<std::string>();
    out.result = a.body["result"][2].get<int>();
    return out;
}

inline SaveAnswer postSaleDocument(int port, const std::vector<SaleLineSpec>& lines, const SaleHeaderSpec& header,
                                   const std::string& client = "drovik-TEST")
{
    return postDocumentSave(port, "Save_PfXs", saleLinePacket(lines), saleHeaderPacket(header), client);
}

// Save_Temp_Dj(Client_Database, Result_Str, lines, header): the answer holds Result_Str, result.
inline SaveAnswer saveTempDocument(int port, const std::vector<SaleLineSpec>& lines, const SaleHeaderSpec& header,
                                   const std::string& client = "drovik-TEST")
{
    RpcAnswer a = postRpc(port, "Save_Temp_Dj",
                          {"shop", "", engine::packetToJson(saleLinePacket(lines)),
                           engine::packetToJson(tempHeaderPacket(header))},
                          "qarmun", client);
    return messageAndResultOf(a);
}

// An order's header as the order screens send it to Save_Xsdd and Save_cgdd.
struct OrderSpec {
    std::string partnerId = "C1", partnerName = "王芳";
    std::string date = "2026-12-15 10:30";
    std::string warehouse = "主仓库", handler = "张三", settlement = "现金", note = "";
    std::string operatorName = "admin";
    std::string oldId;
    std::string deliveryDate = "2026-12-20";
    double deposit = 0;
    std::string docKey;
};

inline engine::Packet orderHeaderPacket(const OrderSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::orderHeaderFields();
    p.rows.push_back({h.partnerId, h.partnerName, h.date, h.warehouse, h.handler, h.settlement, h.note, h.operatorName,
                      std::string("01"), std::string("01"), h.oldId, false, h.deliveryDate,
                      engine::Money::fromDouble(h.deposit), h.docKey});
    return p;
}

// Save_Xsdd or Save_cgdd(Client_Database, Result_Str, djid, lines, header).
inline SaveAnswer saveOrder(int port, const std::string& method, const std::vector<SaleLineSpec>& lines, const OrderSpec& header,
                            const std::string& client = "drovik-TEST")
{
    return postDocumentSave(port, method, saleLinePacket(lines), orderHeaderPacket(header), client);
}

// Registers the operator's login from that program run, as the back office does after its login.
inline bool loginOperator(int port, const std::string& operatorName, const std::string& client = "drovik-TEST")
{
    RpcAnswer a = postRpc(port, "czydl", {"shop", "", operatorName, client, 61}, "qarmun", client);
    return a.status == 200 && a.body["result"][1] == 0;
}

} // namespace testing_support
