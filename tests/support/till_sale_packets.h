#pragma once
// Till sale packets as the sales screen sends them to Save_HyXs, for the server tests and benchmarks.
#include "engine/posting/till_sale_packets.h"
#include "support/sale_packets.h"

#include <ctime>
#include <string>
#include <vector>

namespace testing_support {

// Now on the local clock, "yyyy-mm-dd hh:mm:ss", as the till writes a sale's time.
inline std::string localNowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[20];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

struct TillLineSpec {
    std::string productId;
    double dj = 0, sl = 1, dzl = 1;
    std::string unit = {};
    long long jcxf = 0; // the counted-service card item the line uses
};

struct TillHeaderSpec {
    std::string memberId, memberName;
    std::string warehouse = "主仓库", operatorName = "admin";
    double due = 0, received = 0, discount = 0;
    double cash = 0, storedValue = 0, bankCard = 0, voucher = 0, points = 0, alipay = 0;
    std::string kind = "现金", key;
    std::string date = localNowText(); // rq: an uploaded sale's time (an online sale is posted at the server's)
    // A sale the till made offline and uploads: the operator logged in on the uploading program
    // (Upload_User) and the sale's number on the till (POS_ID). Empty: a sale posted online.
    std::string uploader, tillNumber;
};

// The fields of the screen's line table that the posting reads.
inline engine::Packet tillLinePacket(const std::vector<TillLineSpec>& lines)
{
    using engine::FieldType;
    engine::Packet p;
    p.fields = {{"P_id", FieldType::String, 50}, {"T_P_Unit", FieldType::String, 50}, {"DZL", FieldType::Float, 0},
                {"sl", FieldType::Float, 0},     {"zje", FieldType::Money, 0},        {"dj", FieldType::Money, 0},
                {"bz", FieldType::String, 20},   {"spbz", FieldType::String, 100},    {"sptj", FieldType::Boolean, 0},
                {"p_jf_zt", FieldType::Boolean, 0}, {"p_jf", FieldType::Integer, 0}, {"Jcxf", FieldType::Integer, 0}};
    for (const auto& l : lines)
        p.rows.push_back({l.productId, l.unit, l.dzl, l.sl, engine::Money::fromDouble(l.dj * l.dzl * l.sl), engine::Money::fromDouble(l.dj),
                          std::string(), std::string(), false, false, std::int64_t{0}, std::int64_t{l.jcxf}});
    return p;
}

inline engine::Packet tillHeaderPacket(const TillHeaderSpec& h)
{
    auto m = [](double v) { return engine::Value(engine::Money::fromDouble(v)); };
    engine::Packet p;
    p.fields = engine::posting::tillSaleHeaderFields();
    p.rows.push_back({h.memberId, h.memberName, h.date, h.warehouse, std::string(), h.operatorName,
                      std::string("01"), std::string("01"), h.cash, h.storedValue, h.bankCard, h.voucher, m(h.points), m(h.discount),
                      std::int64_t{0}, h.kind, std::int64_t{0}, m(h.due), m(h.received), m(0), engine::Value{}, false, m(0),
                      std::string(), std::string(), m(h.alipay), m(0), m(0), m(0), std::string(), h.key});
    if (!h.uploader.empty()) {
        p.fields.push_back({"Upload_User", engine::FieldType::String, 50});
        p.fields.push_back({"POS_ID", engine::FieldType::String, 50});
        p.rows.back().push_back(h.uploader);
        p.rows.back().push_back(h.tillNumber);
    }
    return p;
}

inline SaveAnswer postTillSale(int port, const std::vector<TillLineSpec>& lines, const TillHeaderSpec& header,
                               const std::string& client = "drovik-TEST")
{
    return postDocumentSave(port, "Save_HyXs", tillLinePacket(lines), tillHeaderPacket(header), client);
}

} // namespace testing_support
