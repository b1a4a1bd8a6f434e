// The till's sale posted online: Save_HyXs numbers the sale "LS" + day + sequence and posts it with the
// same rules as the till's offline posting (engine/posting/till_sale_posting.h), taking the member's
// counted-service card uses its lines name, which only the online sale carries.
//
// A sale the till posted offline comes later with the header field Upload_User, the operator logged in
// on the uploading program: the sale keeps its own cashier, its own time (rq) and the day by which its
// points count, and a member card changed since then is followed to its new number. Such a sale has
// happened: it is booked whatever the stock and the member's balances are now, and the answer's
// message says what was found. What no sound till sends (a cashier who is no operator of the
// account set, a time after the server's next day or before the account set's first day, a product or
// member that does not exist) is refused. The till's own number (POS_ID) is kept with the sale, so
// that the number on its receipt finds it.
#include "engine/calendar/lunar_date.h"
#include "engine/members/card_change.h"
#include "engine/members/counted_service_uses.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/till_sale_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

using engine::posting::PacketRows;

engine::posting::TillSaleHeader tillSaleHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::TillSaleHeader out;
    out.memberId = h.text(0, "ghs_id");
    out.memberName = h.text(0, "ghs_Name");
    out.warehouse = h.text(0, "ckmc");
    out.handler = h.text(0, "ygmc");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.paymentKind = h.text(0, "fkfs");
    out.paymentRemark = h.text(0, "ZfbWx_ID");
    out.invoice = h.text(0, "InvoiceNO"); // the member's telephone
    out.heldSaleId = h.text(0, "old_id");
    out.saleKey = documentKey(packet);
    out.due = h.number(0, "yfje");
    out.received = h.number(0, "sfje");
    out.discount = h.number(0, "yh");
    auto& p = out.paid;
    p.cash = h.number(0, "xj");
    p.storedValue = h.number(0, "czk");
    p.bankCard = h.number(0, "xyk");
    p.voucher = h.number(0, "djq");
    p.points = h.number(0, "jf");
    p.alipay = h.number(0, "zfb");
    p.wechat = h.number(0, "wx");
    p.other1 = h.number(0, "qt1");
    p.other2 = h.number(0, "qt2");
    return out;
}

// The sale screen's line table: the document line fields, and the special-price and points fields.
std::vector<engine::posting::TillSaleLine> tillSaleLines(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::TillSaleLine> out;
    out.reserve(rows.size());
    std::size_t r = 0;
    for (auto& movement : movementLines(packet)) {
        engine::posting::TillSaleLine line{std::move(movement)};
        line.movement.note.append(1, ';').append(rows.text(r, "spbz"));
        line.movement.specialPrice = rows.integer(r, "sptj") != 0;
        line.amount = rows.number(r, "zje");
        line.specialPoints = rows.integer(r, "p_jf_zt") != 0;
        line.pointsPerUnit = static_cast<int>(rows.integer(r, "p_jf"));
        out.push_back(std::move(line));
        ++r;
    }
    return out;
}

// When and on which day an uploaded sale happened, from its header's rq.
engine::posting::PostingTime uploadedSaleTime(const engine::Packet& header)
{
    const std::string rq = PacketRows(header).text(0, "rq");
    auto at = engine::posting::PostingTime::of(rq);
    if (!at) throw rpc::Refusal(1, "上传的销售单日期[" + rq + "]不正确，不能保存！");
    return *at;
}

std::string scalarText(engine::posting::Connection& db, const char* sql)
{
    engine::posting::Query& q = db.query(sql);
    const std::string value = q.step() ? q.text(0) : std::string();
    q.run();
    return value;
}

// An uploaded sale happened between the day the account set was made and the server's next day (a
// till's clock may run a little ahead of the server's).
void requireUploadedSaleDay(engine::posting::Connection& db, const engine::posting::PostingTime& at)
{
    const std::string day = at.dateTime.substr(0, 10);
    const std::string tomorrow = scalarText(db, "select date('now', 'localtime', '+1 day')");
    if (day > tomorrow) throw rpc::Refusal(1, "上传的销售单日期[" + at.dateTime + "]晚于服务器日期，不能保存！");
    const std::string firstDay = scalarText(db, "select coalesce(min(substr(applied, 1, 10)), '') from SchemaMigration");
    if (day < firstDay) throw rpc::Refusal(1, "上传的销售单日期[" + at.dateTime + "]早于账套建立的日期[" + firstDay + "]，不能保存！");
}

// The cashier of an uploaded sale is one of the account set's operators (who may have left since).
void requireCashier(engine::posting::Connection& db, const std::string& cashier)
{
    if (cashier.empty()) throw rpc::Refusal(1, "上传的销售单没有收银员，不能保存！");
    if (!engine::posting::keyExists(db, "select 1 from Users where U_Name = ?", cashier))
        throw rpc::Refusal(1, "收银员[" + cashier + "]不是本账套的操作员，不能保存！");
}

void keepTillNumber(engine::posting::Connection& db, const std::string& number, const std::string& tillNumber)
{
    if (tillNumber.empty()) return;
    engine::posting::Query& q = db.query("update PJ_CK set POS_ID = ? where id = ?");
    q.bindAll(tillNumber, number);
    q.run();
}

// The answer's message for a completed sale: what was booked although it was not as the till saw it.
std::string foundNote(const std::vector<std::string>& notes)
{
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : "；") + note;
    return text.empty() ? text : "已入账，但" + text + "。";
}

} // namespace

void registerTillSaleMethods(rpc::Dispatcher& d)
{
    d.add("Save_HyXs", [](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2");
        auto header = tillSaleHeader(headerPacket);
        const std::string uploader = PacketRows(headerPacket).text(0, "Upload_User");
        const bool uploaded = !uploader.empty();
        const auto at = uploaded ? uploadedSaleTime(headerPacket) : engine::posting::PostingTime::now();
        const auto day = uploaded ? engine::members::PointsDay::of(at.dateTime) : engine::members::PointsDay::today();
        if (auto earlier = numberPostedEarlier(c, header.saleKey, engine::posting::kTillSaleMethod,
                                               uploaded ? uploader : header.operatorName)) {
            c.setText("djid", *earlier);
            c.setMessage("");
            return ok();
        }
        const engine::Packet linePacket = c.packet("v1");
        const auto lines = tillSaleLines(linePacket);
        const std::string tillNumber = uploaded ? PacketRows(headerPacket).text(0, "POS_ID") : std::string();
        const std::string lunarMonthDay = engine::calendar::lunarMonthDay(day.date); // worked out before the write queue
        header.completed = uploaded;
        header.countedServiceUses = engine::members::countedServiceUses(linePacket);
        std::string number, note;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, uploaded ? uploader : header.operatorName, c.clientId());
            auto sale = header; // a run again starts from the card number the till sent
            if (uploaded) {
                requireCashier(db, sale.operatorName);
                requireUploadedSaleDay(db, at);
                if (!sale.memberId.empty()) sale.memberId = engine::members::currentCardNumber(db, sale.memberId);
            }
            const auto posted =
                engine::posting::postTillSale(db, sale, lines, at, engine::posting::StockRules::fromParameters(db), day, lunarMonthDay);
            number = posted.number;
            note = foundNote(posted.notes);
            if (!posted.repeated) keepTillNumber(db, number, tillNumber);
        });
        c.setText("djid", number);
        c.setMessage(note);
        return ok();
    });
}

} // namespace server::methods
