// The ledger's index by document and kind, which the business history reads a page at a time.
#include "server/store/schema.h"

namespace server::store {

void addHistoryIndexMigrations(std::vector<Migration>& out)
{
    out.push_back({"history-001", R"sql(
        -- The business history lists one row per document and kind in this order and reads a page
        -- by where the previous one ended; the day is in it, so rows outside the period are passed
        -- over in the index without reading the table. It serves whatever the index by document
        -- alone served, which it replaces, so a posting writes no more index entries than before.
        create index if not exists StockChange_by_document_kind on StockChange (id, Zt, substr(Date_Time, 1, 10));
        drop index if exists StockChange_by_document;
    )sql"});
}

} // namespace server::store
