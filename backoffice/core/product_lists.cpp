/*
 * Fills the shared string lists from one-column queries through a single helper, which the three
 * refills call with their own list, query and field.
 */
#include "backoffice/core/product_lists.h"

#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"

namespace {

void RefillList(QStringList& list, const QString& query, const QString& field)
{
    TCursorGuard cursor;
    TClientDataSet rows;
    if (!Select_SQL(query, rows))
        return;
    // The rows are gathered apart from the cached list, which changes in a single assignment once
    // the query has succeeded and all of them are read.
    QStringList texts;
    texts.reserve(rows.RecordCount());
    const int column = rows.FieldIndex(field);
    for (rows.First(); !rows.Eof(); rows.Next())
        texts << rows.Field(column).AsString();
    list = texts;
}

} // namespace

void Get_type() { RefillList(Type_List, QStringLiteral("select P_type from P_type"), QStringLiteral("P_type")); }

void Get_Brand() { RefillList(Brand_List, QStringLiteral("select P_Brand from P_Brand"), QStringLiteral("P_Brand")); }

void Get_hjwz() { RefillList(hjwz_List, QStringLiteral("select hjwz from hjwz"), QStringLiteral("hjwz")); }

void Clear_Cached_Lists()
{
    Ware_Name.clear();
    Unit_List.clear();
    Type_List.clear();
    Brand_List.clear();
    hjwz_List.clear();
}
