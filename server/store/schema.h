#pragma once
// The schema of an account-set database as numbered migrations, one file per business area.
//
// Column conventions: text columns are declared `varchar(n) collate nocase` (or `text collate nocase`
// for memos), money columns `money real`, date-time columns `datetime text` holding
// "yyyy-mm-dd hh:mm:ss", flags `integer` holding 0 and 1, counters `integer primary key`.
// The declared type decides the field type a query's packet carries (see result_packet.cpp).
#include "server/store/database.h"

#include <functional>
#include <string>
#include <vector>

namespace server::store {

struct Migration {
    std::string id;  // unique and stable, e.g. "core-001"; never renumbered once shipped
    std::string sql; // one or more statements
};

// Every area adds its migrations in the order they must run.
void addCoreMigrations(std::vector<Migration>& out);       // class trees, logs, account-set level tables
void addMasterDataMigrations(std::vector<Migration>& out); // products, partners, staff, operators, settings
void addStockMigrations(std::vector<Migration>& out);      // stock and stock movements
void addStockIndexMigrations(std::vector<Migration>& out); // later indexes of the stock ledger
void addTrackingIndexMigrations(std::vector<Migration>& out); // indexes of the follow-up lists
void addDocumentMigrations(std::vector<Migration>& out);   // document ledgers, temporary documents, posting keys
void addMemberMigrations(std::vector<Migration>& out);     // members and member types
void addPrintLedgerMigrations(std::vector<Migration>& out); // counted-service documents the member receipts list
void addServerMigrations(std::vector<Migration>& out);     // the server's own bookkeeping (login records)
void addPartnersMigrations(std::vector<Migration>& out);   // delete guards of records named by text
void addStocktakeMigrations(std::vector<Migration>& out);  // the stocktake's count lines (StockPD)
void addMemberIndexMigrations(std::vector<Migration>& out); // the member statistics' ledger index
void addFinanceMigrations(std::vector<Migration>& out);    // expense and income records, account movements
void addJobMigrations(std::vector<Migration>& out);        // the whole-table tools' jobs and their guards
void addReportIndexMigrations(std::vector<Migration>& out); // ledger indexes the reports read
void addDailyTotalsMigrations(std::vector<Migration>& out); // the ledgers' day and month totals and their triggers

const std::vector<Migration>& allMigrations();

// Statements that book every customer's and supplier's balance that its ledger rows do not hold
// (an opening amount stored before openings were booked) as one opening row of its ledger, numbered
// "QC-" + the partner's id, so that balance and ledger agree. Running them again books nothing.
std::string bookUnledgeredBalancesSql();

// Whether `table` is one of the totals tables, which follow their ledgers by trigger and are never
// written to directly.
bool isLedgerTotalsTable(const std::string& table);
// The statements that empty every day and month totals table and fill it again from the ledgers.
std::string dailyTotalsRefillSql();
// The day the stock totals take for today (they close no day from it on); empty: the system date again.
void setTotalsTodayForTests(std::string day);
// How many rows above the stock totals' Late_Row a write leaves (0: postings of closed days reach the
// totals at once); negative: the built-in number again.
void setLateRowsKeptForTests(long long rows);
// Adds every late row of the stock ledger (a posting's rows of the days before the open ones, which
// the next close of the days would add) to the totals now, within the caller's write.
void closeLateLedgerRows(Database& db);
// Refills the totals from the ledgers in one transaction (the server's --rebuild-daily-totals).
void rebuildDailyTotals(Database& db);
// Runs `work` with the totals' triggers off and refills the totals after it, all in the caller's
// transaction: for work that rewrites most of the ledgers, where a trigger per row would cost far more
// than one refill.
void withTotalsRefilledAfter(Database& db, const std::function<void(Database&)>& work);
// Within a write transaction: the ledger rows appended from now on are added to the totals by
// foldDeferredLedgerTotals, once per group (false: the set keeps no totals, nothing to fold). Every
// write of the stock ledger must run between the two: its inserts have no triggers. The fold must run
// before the commit (a rollback takes the deferral back with everything else). Outside a transaction
// the mark is committed at once, and the next deferral folds what it marks should the fold never come.
bool deferLedgerTotals(Database& db);
void foldDeferredLedgerTotals(Database& db);
// Runs `work`, which may commit transactions of its own, with the ledger rows it appends folded after
// it (also when it fails); inside a caller's transaction it only runs `work`.
void withLedgerTotalsDeferred(Database& db, const std::function<void(Database&)>& work);

// Applies the migrations the database has not seen yet, each in its own transaction.
// Returns how many were applied; running it twice applies nothing the second time.
int applyMigrations(Database& db);

} // namespace server::store
