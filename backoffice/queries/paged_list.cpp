/*
 * Fills a grid page by page through the screen's callbacks. Every read goes through readPage(),
 * which replaces or appends rows and decides in more_ whether another page may follow; the grid's
 * model asks for that page through the callbacks set in the constructor.
 */
#include "backoffice/queries/paged_list.h"

#include "common/data/client_data_set.h"
#include "common/data/data_set_model.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"

#include <QHash>

TPagedList::TPagedList(TDBGridEh* grid, TListPages pages, TListTotals totals)
    : grid_(grid), pages_(std::move(pages)), totals_(std::move(totals))
{
    // Both callbacks capture this, so the object must not be copied or moved and must live as long
    // as the model may call them.
    grid_->Model()->SetMoreRows([this] { return more_; }, [this] { ReadNext(); });
}

bool TPagedList::Query()
{
    grid_->Model()->ClearFooterTotals();
    if (!readPage(PageSize, true)) return false;
    grid_->viewport()->repaint(); // the first page is seen while the footers are summed
    showTotals();
    return true;
}

bool TPagedList::Reread()
{
    const bool more = more_;
    if (readPage(PageSize, true)) return true;
    // readPage() clears more_ on failure, which would cut off the pages after the rows still
    // shown.
    more_ = more; // the rows held stay as they were
    return false;
}

void TPagedList::ReadNext()
{
    if (!more_) return;
    TCursorGuard hourglass;
    readPage(PageSize, false);
}

void TPagedList::ReadRest()
{
    if (!more_) return;
    TCursorGuard hourglass;
    readPage(-1, false);
}

// The page after the rows held into the list (the first page replaces them); false when the query failed.
bool TPagedList::readPage(int size, bool first)
{
    TClientDataSet page;
    if (!Select_SQL(pages_.sql(size), page)) {
        more_ = false;
        return false;
    }
    const int read = pages_.note(page);
    // A full page means there may be more: with 400 units and a size of 200, a third read returns
    // 0 and ends the list. Size -1 ends it at once.
    more_ = size > 0 && read == size;
    engine::Packet rows = page.data();
    TClientDataSet& list = *grid_->DataSet();
    if (first) list.setData(std::move(rows));
    else list.AppendRows(std::move(rows.rows));
    return true;
}

void TPagedList::showTotals()
{
    TClientDataSet totals;
    if (!Select_SQL(totals_.sql(), totals) || totals.IsEmpty()) return;
    QHash<QString, double> sums;
    for (const QString& field : totals_.sums) sums.insert(field, totals.FieldByName(field).AsFloat());
    grid_->Model()->SetFooterTotals(totals.FieldByName(totals_.countField).AsInteger(), sums);
}
