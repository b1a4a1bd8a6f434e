/*
 * Defines the field tables of the document packets: name, type and, for strings, a size, with 0
 * for the other types. Each function builds its table on the first call and returns a reference to
 * that same table from then on. The header tables share most of their fields but differ in
 * spelling, order and a few extra fields, so one cannot stand in for another.
 */
#include "engine/posting/document_packets.h"

namespace engine::posting {

namespace {
// Short names keep the tables below readable as columns.
constexpr FieldType S = FieldType::String, F = FieldType::Float, I = FieldType::Integer, B = FieldType::Boolean, M = FieldType::Money;
} // namespace

// A function-local static is initialised once even when threads call together, and the reference
// stays valid until the program ends. The other functions here work the same way.
const std::vector<FieldDef>& documentLineFields()
{
    static const std::vector<FieldDef> fields = {
        {"P_ID", S, 50},        {"P_Name", S, 50},   {"T_P_Unit", S, 50},  {"T_P_Tm", S, 20},     {"dj", F, 0},
        {"sl", F, 0},           {"zje", F, 0},       {"bz", S, 150},       {"dzl", F, 0},         {"P_Type", S, 50},
        {"P_Brand", S, 50},     {"P_Address", S, 100}, {"Useful_Life", S, 20}, {"Kc_SP", I, 0},   {"T_Dj", F, 0},
        {"T_Sl", F, 0},         {"P_Costing", S, 20},
    };
    return fields;
}

// Unlike the other headers this one carries HK_Date_Time, placed before the key.
const std::vector<FieldDef>& saleHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"ghs_id", S, 20},  {"Ghs_Name", S, 200}, {"rq", S, 20},    {"ckmc", S, 50},      {"ygmc", S, 50},
        {"fkfs", S, 50},    {"bz", S, 200},       {"U_name", S, 20}, {"Chain_ID", S, 20}, {"u_id", S, 20},
        {"old_id", S, 20},  {"yfje", F, 0},       {"sfje", F, 0},   {"yhje", F, 0},       {"yfk", F, 0},
        {"Print", B, 0},    {"DD_ID", S, 20},     {"zt", I, 0},     {"InvoiceNO", S, 50}, {"HK_Date_Time", S, 20},
        {"Doc_Key", S, kDocKeySize},
    };
    return fields;
}

// The first field is spelled Ghs_id here but ghs_id in the sale, return and exchange headers; code
// that looks fields up by exact name must follow the table it uses.
const std::vector<FieldDef>& receiptHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"Ghs_id", S, 20},  {"Ghs_Name", S, 200}, {"rq", S, 20},    {"ckmc", S, 50},      {"ygmc", S, 50},
        {"fkfs", S, 50},    {"bz", S, 200},       {"U_name", S, 20}, {"Chain_ID", S, 20}, {"u_id", S, 20},
        {"old_id", S, 20},  {"yfje", F, 0},       {"sfje", F, 0},   {"yhje", F, 0},       {"yfk", F, 0},
        {"Print", B, 0},    {"DD_ID", S, 20},     {"zt", I, 0},     {"InvoiceNO", S, 50},
        {"Doc_Key", S, kDocKeySize},
    };
    return fields;
}

// The sale header's layout with TH_ID where that one has HK_Date_Time.
const std::vector<FieldDef>& returnHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"ghs_id", S, 20},  {"Ghs_Name", S, 200}, {"rq", S, 20},    {"ckmc", S, 50},      {"ygmc", S, 50},
        {"fkfs", S, 50},    {"bz", S, 200},       {"U_name", S, 20}, {"Chain_ID", S, 20}, {"u_id", S, 20},
        {"old_id", S, 20},  {"yfje", F, 0},       {"sfje", F, 0},   {"yhje", F, 0},       {"yfk", F, 0},
        {"Print", B, 0},    {"DD_ID", S, 20},     {"zt", I, 0},     {"InvoiceNO", S, 50}, {"TH_ID", S, 20},
        {"Doc_Key", S, kDocKeySize},
    };
    return fields;
}

// Three warehouse fields, ckmc_t, ckmc_s and ckmc, stand where the other headers have ckmc alone.
const std::vector<FieldDef>& exchangeHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"ghs_id", S, 20},  {"Ghs_Name", S, 200}, {"rq", S, 20},      {"ckmc_t", S, 50},   {"ckmc_s", S, 50},
        {"ckmc", S, 50},    {"ygmc", S, 50},      {"fkfs", S, 50},    {"bz", S, 200},      {"U_name", S, 20},
        {"Chain_ID", S, 20}, {"u_id", S, 20},     {"old_id", S, 20},  {"yfje", F, 0},      {"sfje", F, 0},
        {"yhje", F, 0},     {"yfk", F, 0},        {"Print", B, 0},    {"DD_ID", S, 20},    {"zt", I, 0},
        {"InvoiceNO", S, 50}, {"Doc_Key", S, kDocKeySize},
    };
    return fields;
}

// Carries no amount fields and no InvoiceNO, and old_id comes after zt instead of after u_id.
const std::vector<FieldDef>& tempHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"Ghs_id", S, 20},   {"Ghs_Name", S, 200}, {"rq", S, 20},       {"ckmc", S, 50}, {"ygmc", S, 50},
        {"fkfs", S, 50},     {"bz", S, 200},       {"U_name", S, 20},   {"Chain_ID", S, 20}, {"u_id", S, 20},
        {"Print", B, 0},     {"DD_ID", S, 20},     {"zt", I, 0},        {"old_id", S, 20},
        {"Doc_Key", S, kDocKeySize},
    };
    return fields;
}

// The amount yfje is a Money field here, while the final headers send it as Float, so the two need
// different reading. DD_ID and zt are absent, and JhRQ is added.
const std::vector<FieldDef>& orderHeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"Ghs_id", S, 20},   {"Ghs_Name", S, 200}, {"rq", S, 20},       {"ckmc", S, 50}, {"ygmc", S, 50},
        {"fkfs", S, 50},     {"bz", S, 200},       {"U_name", S, 20},   {"Chain_ID", S, 20}, {"u_id", S, 20},
        {"old_id", S, 20},   {"Print", B, 0},      {"JhRQ", S, 20},     {"yfje", M, 0},
        {"Doc_Key", S, kDocKeySize},
    };
    return fields;
}

} // namespace engine::posting
