/*
 * Holds the wire layouts of the stocktake and opening stock packets as lists of field name, type
 * and width. Each function builds its list once, on the first call, and then returns a reference
 * to that same list, so callers share it and must not expect a fresh copy.
 */
#include "engine/posting/stocktake_packets.h"

#include "engine/posting/stock_document_packets.h"

namespace engine::posting {

namespace {
// Short names for the tables below, where the third value is a width for string fields and 0 for
// the other types.
constexpr FieldType kTakeStr = FieldType::String, kTakeFloat = FieldType::Float, kTakeInt = FieldType::Integer,
                    kTakeBool = FieldType::Boolean, kTakeMoney = FieldType::Money;
} // namespace

const std::vector<FieldDef>& stocktakeCountFields()
{
    static const std::vector<FieldDef> fields = {
        {"spid", kTakeStr, 20},   {"spmc", kTakeStr, 50},   {"dw", kTakeStr, 50},    {"lx", kTakeStr, 50},
        {"kcsl", kTakeFloat, 0},  {"dj", kTakeMoney, 0},    {"kcze", kTakeMoney, 0}, {"pdsl", kTakeFloat, 0},
        {"yksl", kTakeFloat, 0},  {"ykje", kTakeMoney, 0},  {"zt", kTakeBool, 0},    {"jm", kTakeStr, 50},
        {"tm", kTakeStr, 20},     {"gg", kTakeStr, 20},     {"xh", kTakeStr, 20},
    };
    return fields;
}

const std::vector<FieldDef>& stocktakeDraftHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"rq", kTakeStr, 20},      {"w_name", kTakeStr, 50}, {"Personnel_Name", kTakeStr, 50}, {"U_name", kTakeStr, 20},
        {"Chain_ID", kTakeStr, 20}, {"PDZT", kTakeInt, 0},   {"pd_id", kTakeStr, 20},
    };
    return fields;
}

// The unit dw is 20 wide here but 50 in a count row, so the two layouts are not interchangeable.
const std::vector<FieldDef>& stocktakePostingLineFields()
{
    static const std::vector<FieldDef> fields = {
        {"P_ID", kTakeStr, 20}, {"kcsl", kTakeFloat, 0}, {"dj", kTakeMoney, 0},   {"pdsl", kTakeFloat, 0}, {"bz", kTakeStr, 50},
        {"Kc_SP", kTakeInt, 0}, {"kccb", kTakeMoney, 0}, {"dw", kTakeStr, 20},    {"dzl", kTakeFloat, 0},
    };
    return fields;
}

// Being a copy of the first 19 entries of lossHeaderFields, this layout needs at least that many
// there, and inserting or moving one among them changes it too.
const std::vector<FieldDef>& stocktakePostingHeaderFields()
{
    // The header every stock document's posting begins with, without what a loss adds after it.
    static const std::vector<FieldDef> fields(lossHeaderFields().begin(), lossHeaderFields().begin() + 19);
    return fields;
}

const std::vector<FieldDef>& openingStockFields()
{
    static const std::vector<FieldDef> fields = {
        {"W_Name", kTakeStr, 50}, {"P_id", kTakeStr, 50},  {"Part_CB", kTakeFloat, 0}, {"Part_Sl", kTakeFloat, 0},
        {"u_name", kTakeStr, 50}, {"P_unit", kTakeStr, 20}, {"P_tm", kTakeStr, 20},     {"Chain_ID", kTakeStr, 20},
        {"Useful_Life", kTakeStr, 20},
    };
    return fields;
}

} // namespace engine::posting
