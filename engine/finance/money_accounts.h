#pragma once
// The cash and bank accounts: every payment method is an account, and its figures are the union of
// the eight sources below, each naming the account in its own column. The summary sums the sources
// per account (the opening balance always, the others within the period); the journal lists their
// rows one by one.
//
// Values reach the text only as literals the caller quoted ('text' with embedded quotes doubled).
#include <string>
#include <vector>

namespace engine::finance {

// One source of an account's figures, as the expressions of its table.
struct AccountSource {
    const char* table;
    const char* account;   // the column naming the account
    const char* amount;    // the signed amount into the account
    const char* date;      // the column compared with the period; null: always counted
    const char* text;      // the journal's description (sm)
    const char* enteredAt; // the journal's entry time (jrrq)
    const char* number;    // the journal's movement number (T_ID)
    const char* handler;   // Personnel_Name
    const char* remark;    // bz
    const char* balance;   // dqje: the account's balance after the row
    const char* condition; // further rows' condition; null: every row
    // A big ledger with an index led by its account and day: the summary sums it account by account,
    // one index range each, rather than grouping the whole period.
    bool perAccount = false;
};

// The eight sources: the opening balance, the purchase side, the sales side, the account movements,
// expenses, other income, member top-ups and counted-service payments not taken from stored value.
const std::vector<AccountSource>& accountSources();

struct AccountQuery {
    std::string fromLiteral, toLiteral; // "'yyyy-mm-dd'", both ends included
    std::string accountLiteral;         // the chosen account; empty: every account
};

// Settlement, je: one row per payment method (in the order they were made), or the chosen one.
std::string accountSummarySql(const AccountQuery& q);
// Settlement, rq, jrrq, zje, Personnel_Name, sm, bz, T_ID, dqje: ordered by rq (the opening rows,
// whose date is empty, first).
std::string accountJournalSql(const AccountQuery& q);

} // namespace engine::finance
