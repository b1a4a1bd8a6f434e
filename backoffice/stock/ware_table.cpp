/*
 * Turns Stock rows, one per product and warehouse, into a wide table with one row per product and
 * a block of five figures per warehouse. The functions share one numbering: the warehouse at index
 * i of the list is number i + 1 in the field names, in the grid columns and in the cell offsets.
 * The same list in the same order therefore has to go to PivotWareStock, which takes its layout
 * from WareTableFields, and to WareColumns, which picks the fields a grid shows.
 */
#include "backoffice/stock/ware_table.h"

#include <string>

#include <QHash>

namespace {

// PivotWareStock computes cell positions from these two numbers, so they change together with the
// field list in WareTableFields.
constexpr int kWareFigures = 5;
constexpr int kWareFirstFigure = 6; // after P_ID, P_Name, P_Unit, sl, cbzj, xszj

std::string WareFieldName(int n, const char* ending) { return "F_" + std::to_string(n) + ending; }

// Accepts the three numeric types a cell may hold; text or an empty cell counts as 0.
double WareNumber(const engine::Value& v)
{
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return double(*i);
    if (const engine::Money* m = std::get_if<engine::Money>(&v)) return m->toDouble();
    return 0;
}

} // namespace

std::vector<engine::FieldDef> WareTableFields(const QStringList& warehouses)
{
    using engine::FieldType;
    std::vector<engine::FieldDef> fields{{"P_ID", FieldType::String, 50}, {"P_Name", FieldType::String, 50},
                                         {"P_Unit", FieldType::String, 50}, {"sl", FieldType::Float, 0},
                                         {"cbzj", FieldType::Float, 0},     {"xszj", FieldType::Float, 0}};
    // The order of the endings fixes the offsets 0 to 4 that PivotWareStock writes within a block.
    for (int n = 1; n <= warehouses.size(); ++n)
        for (const char* ending : {"_sl", "_cb", "_cbzj", "_xsj", "_xszj"}) fields.push_back({WareFieldName(n, ending), FieldType::Float, 0});
    return fields;
}

std::vector<TWareColumn> WareColumns(const QStringList& warehouses, int chosen, bool showCost)
{
    struct Ending {
        const char* suffix;
        const char* title;
        bool cost;
    };
    static const Ending endings[] = {{"_sl", "数量", false}, {"_cb", "成本价", true}, {"_cbzj", "成本总额", true},
                                     {"_xsj", "销售价", false}, {"_xszj", "销售总值", false}};
    std::vector<TWareColumn> out;
    // The number in the field name comes from the full list, so choosing only index 1 still gives
    // F_2_sl and not F_1_sl.
    for (int i = 0; i < warehouses.size(); ++i) {
        if (chosen >= 0 && i != chosen) continue;
        for (const Ending& e : endings) {
            if (e.cost && !showCost) continue;
            out.push_back({QString::fromStdString(WareFieldName(i + 1, e.suffix)), warehouses[i] + QStringLiteral("|") + QString::fromUtf8(e.title),
                           e.cost});
        }
    }
    // The totals cover every warehouse of the list, even when the columns of just one are chosen.
    out.push_back({QStringLiteral("sl"), QStringLiteral("合计|总数量"), false});
    if (showCost) out.push_back({QStringLiteral("cbzj"), QStringLiteral("合计|成本总额"), true});
    out.push_back({QStringLiteral("xszj"), QStringLiteral("合计|销售总值"), false});
    return out;
}

engine::Packet PivotWareStock(const engine::Packet& stockRows, const QStringList& warehouses)
{
    engine::Packet table;
    table.fields = WareTableFields(warehouses);
    QHash<QString, int> wareNumber; // lower-case name -> n from 1
    for (int i = 0; i < warehouses.size(); ++i) wareNumber.insert(warehouses[i].toLower(), i + 1);
    QHash<QString, std::size_t> productRow;
    const int idAt = stockRows.fieldIndex("P_ID"), nameAt = stockRows.fieldIndex("P_Name"), unitAt = stockRows.fieldIndex("P_Unit");
    const int costAt = stockRows.fieldIndex("part_cb"), qtyAt = stockRows.fieldIndex("part_sl");
    const int retailAt = stockRows.fieldIndex("P_RetailPrice"), wareAt = stockRows.fieldIndex("w_name");
    // Name and unit may be absent and then read as empty text; without one of these five columns
    // the result has its fields but no rows.
    if (idAt < 0 || costAt < 0 || qtyAt < 0 || retailAt < 0 || wareAt < 0) return table;
    auto textOf = [](const engine::Value& v) {
        const std::string* s = std::get_if<std::string>(&v);
        return s ? *s : std::string();
    };
    for (const engine::Row& r : stockRows.rows) {
        // Numbers start at 1 so that 0 can mean a warehouse outside the list.
        const int n = wareNumber.value(QString::fromStdString(textOf(r[std::size_t(wareAt)])).toLower(), 0);
        if (n == 0) continue;
        const std::string id = textOf(r[std::size_t(idAt)]);
        const QString key = QString::fromStdString(id).toLower(); // product codes compare without case
        auto found = productRow.find(key);
        if (found == productRow.end()) {
            // Every cell starts as a double 0, so a warehouse without stock shows 0 and the
            // std::get<double> on the totals below finds the type it needs.
            engine::Row fresh(table.fields.size(), engine::Value{0.0});
            fresh[0] = id;
            fresh[1] = nameAt >= 0 ? textOf(r[std::size_t(nameAt)]) : std::string();
            fresh[2] = unitAt >= 0 ? textOf(r[std::size_t(unitAt)]) : std::string();
            table.rows.push_back(std::move(fresh));
            found = productRow.insert(key, table.rows.size() - 1);
        }
        engine::Row& out = table.rows[*found];
        const double qty = WareNumber(r[std::size_t(qtyAt)]), cost = WareNumber(r[std::size_t(costAt)]);
        const double retail = WareNumber(r[std::size_t(retailAt)]);
        // Warehouse 2 starts at 6 + 1 * 5 = 11 and fills cells 11 to 15.
        const std::size_t at = std::size_t(kWareFirstFigure + (n - 1) * kWareFigures);
        out[at] = qty;
        out[at + 1] = cost;
        out[at + 2] = cost * qty;
        out[at + 3] = retail;
        out[at + 4] = retail * qty;
        // The block is assigned but the totals are added up, so the input should hold one row per
        // product and warehouse. With 3 pieces at cost 2 and 5 at cost 4, sl becomes 8 and cbzj 6
        // + 20 = 26.
        out[3] = std::get<double>(out[3]) + qty;
        out[4] = std::get<double>(out[4]) + cost * qty;
        out[5] = std::get<double>(out[5]) + retail * qty;
    }
    return table;
}
