/*
 * Works on partners' credit in either document ledger, with the table and column names taken from
 * a LedgerColumns. Everything rests on one figure, a row's open amount: positive is still owed,
 * negative is credit. An opening prepayment creates such credit, openCredit sums it, requireCredit
 * compares a deduction with that sum, and useLedgerCredit spends it row by row. The two small
 * checks of dates and names stand apart from this.
 */
#include "engine/posting/ledger_credit.h"

#include "engine/common/money.h"
#include "engine/posting/document_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace engine::posting {

namespace {
} // namespace

// Only the first ten characters count, so a time may follow the date. The digits are proven before
// std::stoi runs, which would throw on other text, and the cast keeps std::isdigit defined for
// bytes above 127.
bool isDocumentDate(const std::string& text)
{
    if (text.size() < 10) return false;
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    const int month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool keyExists(Connection& db, const char* sql, const std::string& key)
{
    Query& q = db.query(sql);
    q.bind(1, key);
    const bool found = q.step();
    q.run();
    return found;
}

namespace {
// The open amount of a ledger row, from the ledger's own column names (constants of this file).
std::string openAmount(const LedgerColumns& ledger)
{
    // For PJ_CK this gives "YS_je - SS_je - YH_je - yfk_je". It carries no brackets, so it may
    // stand inside sum(), in a select list or left of a comparison, but not after a minus.
    return std::string(ledger.due) + " - " + ledger.paid + " - YH_je - yfk_je";
}
const char* const kSettledKinds = "Dj_zt in (1, 2, 3)";
} // namespace

// Open amounts of -30, 80 and -12.5 give a credit of 42.5, as the 80 owed does not reduce it. The
// limit of -0.00005, half a unit of the fourth decimal, keeps rounding remainders from counting as
// credit.
double openCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId)
{
    const std::string open = openAmount(ledger);
    Query& q = db.query("select coalesce(sum(" + open + "), 0) from " + ledger.table + " where " + ledger.partner + " = ? and " +
                        kSettledKinds + " and " + open + " < -0.00005");
    q.bind(1, partnerId);
    const double credit = q.step() ? -q.real(0) : 0;
    q.run();
    return roundMoney(credit);
}

void requireCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId, double amount,
                   const std::string& whose)
{
    const double credit = openCredit(db, ledger, partnerId);
    if (amount > credit + kMoneyEpsilon)
        throw PostingRefused("预付款扣除金额大于" + whose + Money::fromDouble(credit).toString(2) + "，不能保存！");
}

// Takes the difference from the earlier opening amount, not the new total, because each call adds
// a row. A change of -200 is stored as due 0 and paid 200, so its open amount is -200 and
// openCredit finds it.
void bookOpeningAmount(Connection& db, const LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& partnerName, double change, const PostingTime& at)
{
    const double amount = roundMoney(change);
    if (std::fabs(amount) <= kMoneyEpsilon) return;
    const std::string number = nextDocumentNumber(db, DocIdPrefix::Opening, at.day, ledger.table);
    Query& q = db.query(std::string("insert into ") + ledger.table + " (id, Dj_zt, Date_Time, " + ledger.enteredAt + ", " +
                        ledger.partner + ", " + ledger.partnerName + ", bz, sm, " + ledger.due + ", " + ledger.paid +
                        ") values (?, 3, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bindAll(number, at.dateTime, at.dateTime, partnerId, partnerName, std::string(kOpeningText), std::string(kOpeningText),
              amount > 0 ? amount : 0.0, amount < 0 ? -amount : 0.0);
    q.run();
}

double useLedgerCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& documentId, double amount, int usedBy, const PostingTime& at,
                       const std::string& date, const std::string& settlement)
{
    // The table and column names are this file's own constants; only values are bound.
    const std::string open = openAmount(ledger);
    struct Credit {
        std::string id;
        double open;
    };
    // The rows are collected before the first update, since the updates change the very column
    // this select computes and filters on.
    std::vector<Credit> credits;
    Query& find = db.query("select id, " + open + " from " + ledger.table + " where " + ledger.partner +
                           " = ? and " + kSettledKinds + " and " + open + " < -0.00005 and id <> ? order by Date_Time, id");
    // The using document is left out, so it cannot draw on a negative open amount of its own.
    find.bind(1, partnerId).bind(2, documentId);
    while (find.step()) credits.push_back({find.text(0), find.real(1)});

    double left = roundMoney(amount);
    for (const Credit& c : credits) {
        if (left <= kMoneyEpsilon) break;
        // With 50 to cover and rows open at -30 and -40, the first gives 30 and the second 20,
        // which leaves the second at -20.
        const double take = std::min(-c.open, left);
        // A credit row gives up what it lends through its deduction column, so that its open amount,
        // the partner's balance and the ledger's balance all stay true.
        Query& use = db.query(std::string("update ") + ledger.table + " set yfk_je = round(yfk_je - ?, 4) where id = ?");
        use.bind(1, roundMoney(take)).bind(2, c.id);
        use.run();
        Query& record = db.query(std::string("insert into ") + ledger.allocations +
                                 " (Fk_ID, FkTo_ID, Fk_je, Yh_je, zt, Settlement, Date_Time, fk_jrrq) values (?, ?, ?, 0, ?, ?, ?, ?)");
        record.bind(1, documentId).bind(2, c.id).bind(3, roundMoney(take)).bind(4, usedBy);
        // Date_Time takes the document's date and fk_jrrq the moment of posting, so the two can
        // differ.
        record.bind(5, settlement).bind(6, date).bind(7, at.dateTime);
        record.run();
        left = roundMoney(left - take);
    }
    return left;
}

} // namespace engine::posting
