/*
 * Joins three result sets into one client-side list: the purchases supply the rows, and the sales
 * and stock figures are looked up by product id and copied beside them. The lookup tables hold row
 * numbers of the sales and stock results and are built once, before the list is filled. Sales and
 * stock come per product, so a product bought from two suppliers shows the same figures in both
 * rows, and a total of those columns over the list would count them twice.
 */
#include "backoffice/tracking/supplier_sales.h"
#include "backoffice/tracking/tracking_services.h"

#include <QHash>

using engine::FieldType;

namespace {

// Both sides of the join go through this, so an id written "ab01" in the purchases finds "AB01" in
// the sales.
QString SupplierSalesKey(const QString& productId) { return productId.toLower(); }

// The row of each product in a per-product result.
QHash<QString, int> RowsByProduct(TClientDataSet& result)
{
    QHash<QString, int> rows;
    const int id = result.FieldIndex(QStringLiteral("p_id"));
    for (int r = 0; r < result.RecordCount(); ++r) rows.insert(SupplierSalesKey(result.StringAt(r, id)), r);
    return rows;
}

// Copies the figures `from` of the product's row in `result` into the fields `to` of the list's record.
void CopySupplierFigures(TClientDataSet& list, TClientDataSet& result, int row, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& [to, from] : fields) {
        const int source = result.FieldIndex(QString::fromLatin1(from));
        const TField target = list.FieldByName(QString::fromLatin1(to));
        // The list's field decides how the value is read: a money field takes it as money, so the
        // amount does not pass through a floating-point number.
        if (target.DataType() == FieldType::Money) target.SetAsMoney(result.MoneyAt(row, source));
        else target.SetAsFloat(result.FloatAt(row, source));
    }
}

} // namespace

void DefineSupplierSalesList(TClientDataSet& list)
{
    DefineTrackedList(list, {{"spid", FieldType::String, 50}, {"spmc", FieldType::String, 100},
                             {"dw", FieldType::String, 20}, {"gg", FieldType::String, 50},
                             {"ghsid", FieldType::String, 20}, {"ghsmc", FieldType::String, 200},
                             {"jhsl", FieldType::Float}, {"jhzje", FieldType::Money}, {"xssl", FieldType::Float},
                             {"xszje", FieldType::Money}, {"xscb", FieldType::Money}, {"xslr", FieldType::Money},
                             {"kcsl", FieldType::Float}, {"kczje", FieldType::Money}});
}

void MergeSupplierSales(TClientDataSet& list, TClientDataSet& purchases, TClientDataSet& sales, TClientDataSet& stock)
{
    // Row numbers stay valid only while the sales and stock results are left unchanged, which
    // holds until the loop ends.
    const QHash<QString, int> salesRows = RowsByProduct(sales), stockRows = RowsByProduct(stock);
    DefineSupplierSalesList(list);
    list.DisableControls();
    const std::pair<const char*, const char*> head[] = {{"spid", "p_id"},  {"spmc", "p_name"},   {"dw", "p_unit"},
                                                        {"gg", "P_Type"},  {"ghsid", "dw_id"},   {"ghsmc", "dw_name"}};
    const int productColumn = purchases.FieldIndex(QStringLiteral("p_id"));
    for (int r = 0; r < purchases.RecordCount(); ++r) {
        list.Append();
        for (const auto& [to, from] : head) list.FieldByName(QString::fromLatin1(to)).SetAsString(purchases.StringAt(r, purchases.FieldIndex(QString::fromLatin1(from))));
        CopySupplierFigures(list, purchases, r, {{"jhsl", "jhsl"}, {"jhzje", "jhzje"}});
        // A product without a sales or stock row keeps these zeros instead of empty fields; a
        // match below overwrites them. Bought 10 and not sold in the range gives jhsl 10 and xssl
        // 0.
        for (const char* zero : {"xssl", "xszje", "xscb", "xslr", "kcsl", "kczje"}) list.FieldByName(QString::fromLatin1(zero)).SetAsFloat(0);
        const QString key = SupplierSalesKey(purchases.StringAt(r, productColumn));
        if (const auto sold = salesRows.constFind(key); sold != salesRows.constEnd())
            CopySupplierFigures(list, sales, *sold, {{"xssl", "xssl"}, {"xszje", "xszje"}, {"xscb", "xscb"}, {"xslr", "xslr"}});
        if (const auto held = stockRows.constFind(key); held != stockRows.constEnd())
            CopySupplierFigures(list, stock, *held, {{"kcsl", "kcsl"}, {"kczje", "kczje"}});
        list.Post();
    }
    list.First();
    list.EnableControls();
}
