// Top-ups of a member's stored value: hyxx_hycz books the money received on its account, one card
// payment row, and raises the card by the amount and its bonus.
#include "server/methods/card_payments.h"
#include "server/methods/document_checks.h"
#include "server/methods/member_methods.h"
#include "server/methods/method_helpers.h"

#include "engine/posting/document_bookkeeping.h"

namespace server::methods {

namespace {

using engine::posting::PacketRows;

// Both amounts go through checkedAmount with the label of their field, while the texts are taken
// as sent. Everything is read from row 0, which is why the single-row check comes first.
CardPayment readTopUp(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows row(packet);
    CardPayment p;
    p.memberId = row.text(0, "m_id");
    p.received = checkedAmount(row, 0, "ssje", "实收金额");
    p.bonus = checkedAmount(row, 0, "yhje", "赠送金额");
    p.operatorName = row.text(0, "u_name");
    p.remark = row.text(0, "bz");
    p.account = row.text(0, "fkfs");
    p.branch = row.text(0, "Chain_ID");
    return p;
}

// Operator, member and account are checked before anything is written. The payment row is booked
// with the full payment record, then the card rises by received plus bonus: 100 received with a
// bonus of 20 adds 120. Returns the payment row's number.
long long postTopUp(engine::posting::Connection& db, const CardPayment& p, const std::string& clientId)
{
    requireOperator(db, p.operatorName, clientId);
    requireMember(db, p.memberId, "不能交费！");
    requireAccount(db, p.account);
    const long long row = bookCardPayment(db, p, engine::posting::PostingTime::now().dateTime);
    addToStoredValue(db, p.memberId, p.received + p.bonus);
    return row;
}

} // namespace

void registerStoredValueMethods(rpc::Dispatcher& d)
{
    d.add("hyxx_hycz", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        // The packet is parsed inside the callback, so parsing and booking form one unit of work.
        // The row number travels as text because the callback's result becomes the djid of the
        // answer.
        const std::string row = postOnce(c, "hyxx_hycz", packet, {&packet}, [&](engine::posting::Connection& db) {
            return std::to_string(postTopUp(db, readTopUp(packet), c.clientId()));
        });
        c.setText("djid", row);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
