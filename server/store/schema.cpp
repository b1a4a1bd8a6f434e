/*
 * Gathers every area's migrations into one list and runs, in list order, those whose id the
 * SchemaMigration table does not hold yet.
 */
#include "server/store/schema.h"

namespace server::store {

const std::vector<Migration>& allMigrations()
{
    static const std::vector<Migration> migrations = [] {
        std::vector<Migration> list;
        addCoreMigrations(list);
        addMasterDataMigrations(list);
        addStockMigrations(list);
        addStockIndexMigrations(list);
        addTrackingIndexMigrations(list);
        addDocumentMigrations(list);
        addMemberMigrations(list);
        addPrintLedgerMigrations(list);
        addServerMigrations(list);
        addPartnersMigrations(list);
        addStocktakeMigrations(list);
        addMemberIndexMigrations(list);
        addFinanceMigrations(list);
        addJobMigrations(list);
        addReportIndexMigrations(list);
        // Must follow the areas that create StockChange and PJ_CK: its SQL puts triggers on both
        // ledgers and fills the totals from their rows.
        addDailyTotalsMigrations(list);
        return list;
    }();
    return migrations;
}

int applyMigrations(Database& db)
{
    // The key ignores case, so an id differing from a recorded one only in case counts as applied.
    db.exec("create table if not exists SchemaMigration (id varchar(40) primary key collate nocase, applied datetime text)");
    int applied = 0;
    for (const auto& migration : allMigrations()) {
        Statement seen(db.handle(), "select 1 from SchemaMigration where id = ?");
        seen.bind(1, migration.id);
        if (seen.step()) continue;
        // The SQL and its record commit together, so a failed migration stays unrecorded while
        // those before it stay applied.
        Transaction tx(db);
        db.exec(migration.sql);
        Statement record(db.handle(), "insert into SchemaMigration (id, applied) values (?, now_text())");
        record.bind(1, migration.id);
        record.step();
        tx.commit();
        ++applied;
    }
    return applied;
}

} // namespace server::store
