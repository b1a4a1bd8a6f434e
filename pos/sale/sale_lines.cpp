/*
 * Lays out the line table of a sale, builds the query that finds a product by text, totals what
 * the lines hold of one product and works out line prices. The table is passed in by the caller
 * and no state of the sale is kept here; the lookup texts are built once and reused.
 * CreateLineTable has to come first, since MainUnitsOnSale finds its columns by the names defined
 * there. Price arithmetic is handed to the pricing engine in two steps, the unit price and then
 * the amount.
 */
#include "pos/sale/sale_lines.h"

#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "engine/pricing/line_price.h"

#include <cmath>

using engine::FieldType;

void CreateLineTable(TClientDataSet& lines)
{
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    // The size is the text length and stays 0 for the other types. Other code reaches these fields
    // by name in string literals, so a renamed field is not caught by the compiler.
    static const Def defs[] = {
        {"P_id", FieldType::String, 50},       {"p_name", FieldType::String, 50},       {"T_P_Unit", FieldType::String, 50},
        {"P_Type", FieldType::String, 50},     {"T_P_Tm", FieldType::String, 20},       {"P_RetailPrice", FieldType::Money, 0},
        {"DZL", FieldType::Float, 0},          {"Part_SL", FieldType::Float, 0},        {"sl", FieldType::Float, 0},
        {"zje", FieldType::Money, 0},          {"spbz", FieldType::String, 100},        {"bz", FieldType::String, 20},
        {"kc_sp", FieldType::Integer, 0},      {"sptj", FieldType::Boolean, 0},         {"dj", FieldType::Money, 0},
        {"P_Member_Price", FieldType::Money, 0}, {"p_jf_zt", FieldType::Boolean, 0},    {"Part_Class_jf", FieldType::Integer, 0},
        {"p_jf", FieldType::Integer, 0},       {"P_A_Member_Price", FieldType::Money, 0}, {"P_A_RetailPrice", FieldType::Money, 0},
        {"zhj", FieldType::Money, 0},          {"Useful_Life", FieldType::String, 20},  {"P_Unit", FieldType::String, 50},
        {"T_SL", FieldType::Float, 0},         {"T_dj", FieldType::Money, 0},           {"P_Costing", FieldType::String, 20},
        {"Jcxf", FieldType::Integer, 0},
    };
    // Closing and clearing first lets the function run again on the same table without defining
    // the fields twice; the lines it held are lost.
    lines.Close();
    lines.ClearFieldDefs();
    for (const Def& d : defs) lines.AddFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    lines.CreateDataSet();
}

// "cross join" keeps the product as the outer loop: the typed code finds it through its indexes, then
// its stock row of the warehouse. Left to itself the planner walks every stock row of the warehouse.
// The two texts are put together once: the local file keeps each prepared from one scan to the next.
TBoundSql ProductLookupQuery(const QString& text, const QString& warehouse, bool partial)
{
    // One column list serves both halves of the union, which must agree in number and order. %1
    // and %2 are the stock columns in the first half and 0 in the second, which reads no Stock
    // row.
    static const QString columns = QStringLiteral(
        "PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Brand,%1 as Part_SL,%2 as Part_CB,P_Address,P_A_Unit,Unit_Connec,"
        "P_TradePrice1,P_TradePrice2,P_TradePrice3,P_A_RetailPrice,P_A_Member_Price,P_jf,P_jf_zt,P_Useful_Life,"
        "P_RetailPrice,P_Member_Price,P_tm,P_tm1,Kc_SP");
    // Kc_SP=0 in one half and Kc_SP=1 in the other keep a product from appearing in both, which is
    // why union all needs no duplicate check. ?1 and ?2 are numbered, so each value is bound once
    // however often the text repeats it.
    auto lookup = [](const QString& match) {
        return QStringLiteral("select ") + columns.arg(QStringLiteral("Stock.Part_SL"), QStringLiteral("Stock.Part_CB")) +
               QStringLiteral(" from PartBasic cross join Stock on PartBasic.P_ID=Stock.P_ID where Stock.W_Name=?1"
                              " and P_StopUse=0 and Kc_SP=0") +
               match + QStringLiteral(" union all select ") + columns.arg(QStringLiteral("0"), QStringLiteral("0")) +
               QStringLiteral(" from PartBasic where Kc_SP=1 and P_StopUse=0") + match;
    };
    static const QString exact = lookup(QStringLiteral(" and (PartBasic.P_ID=?2 or p_tm=?2 or p_tm1=?2)"));
    static const QString contains =
        lookup(QStringLiteral(" and (PartBasic.P_ID like ?2 or P_Name like ?2 or P_NameShort like ?2 or p_tm like ?2 or p_tm1 like ?2)"));
    // The wildcards belong to the bound value, not to the SQL: cola is bound as %cola%, and the
    // text stays the same for every search.
    if (partial) return {contains, {warehouse, QLatin1Char('%') + text + QLatin1Char('%')}};
    return {exact, {warehouse, text}};
}

QString ProductLookupSql(const QString& text, const QString& warehouse, bool partial)
{
    return ProductLookupQuery(text, warehouse, partial).Text();
}

namespace {

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Two texts in ASCII compared as the line table compares texts, without regard to case.
bool SameAsciiText(const std::string& a, const std::string& b)
{
    // Changing the case of an ASCII letter never changes its length, so texts of different length
    // cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Upper and lower case lie 32 apart: A is 65 and becomes 97, which is a. Other characters
        // are compared as they are.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace

// With 12 units per auxiliary, a line of 2 in the auxiliary unit and one of 3 in the main unit
// give 2 x 12 + 3 = 27; a return line of -1 main unit brings that to 26. No matching line gives 0.
double MainUnitsOnSale(const TClientDataSet& lines, const QString& productId, double unitsPerAuxiliary)
{
    // Read in place: moving the current record would drag the grid and the big-text panel along.
    const int id = lines.FieldIndex(QStringLiteral("P_id"));
    const int soldUnit = lines.FieldIndex(QStringLiteral("T_P_Unit"));
    const int mainUnit = lines.FieldIndex(QStringLiteral("P_Unit"));
    const int quantity = lines.FieldIndex(QStringLiteral("sl"));
    const std::string wanted = productId.toStdString();
    // Tested once, as the wanted id is the same for every row.
    const bool wantedAscii = IsAscii(wanted);
    double total = 0;
    for (int row = 0; row < lines.RecordCount(); ++row) {
        // Most lines are of other products: told apart without making texts of them.
        const auto* stored = std::get_if<std::string>(&lines.value(row, id));
        // The whole && chain is the condition. The quick comparison is used when both ids are
        // ASCII; a field that holds no text, or an id with other characters, goes through QString,
        // which also folds case beyond ASCII.
        if (stored && wantedAscii && IsAscii(*stored) ? !SameAsciiText(*stored, wanted)
                                                      : lines.StringAt(row, id).compare(productId, Qt::CaseInsensitive) != 0)
            continue;
        // The units are compared exactly, case included: any difference makes the line count as
        // auxiliary.
        const bool auxiliary = lines.StringAt(row, soldUnit) != lines.StringAt(row, mainUnit);
        total += lines.FloatAt(row, quantity) * (auxiliary ? unitsPerAuxiliary : 1.0);
    }
    return total;
}

engine::Money SalePrice(engine::Money dj, double rate) { return engine::pricing::tillSalePrice(dj, rate); }

// Takes the unit price already rounded by SalePrice, so rounding is per piece: 9.99 at 0.85 is
// 8.4915, hence 8.49, and ten pieces come to 84.90 rather than 84.92.
engine::Money LineAmount(engine::Money zhj, double quantity) { return engine::pricing::tillLineAmount(zhj, quantity); }
