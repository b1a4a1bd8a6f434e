/*
 * Supplies the field layouts, as name, type and size, of the packets for stock documents. Each
 * public function builds its list once, on the first call, and hands out a reference to that same
 * list afterwards. Three headers extend a common start with their own tail, while the other
 * layouts are written out whole. The header layouts and the relocation end with the document key;
 * the two line layouts carry none. Only strings have a size; other types give 0.
 */
#include "engine/posting/stock_document_packets.h"

#include "engine/posting/document_packets.h"

namespace engine::posting {

namespace {

// Money appears only in relocationFields; the other layouts carry their amounts as Float.
constexpr FieldType kStr = FieldType::String, kFloat = FieldType::Float, kInt = FieldType::Integer,
                    kBool = FieldType::Boolean, kCurrency = FieldType::Money;

// The 19 fields that every posting header of a stock document begins with.
std::vector<FieldDef> stockHeaderStart()
{
    // A change here reaches the loss, transfer and assembly headers together and moves the
    // position of the fields they append.
    return {{"ghs_id", kStr, 20},  {"Ghs_Name", kStr, 200}, {"rq", kStr, 20},      {"ckmc", kStr, 50},
            {"ygmc", kStr, 50},    {"fkfs", kStr, 50},      {"bz", kStr, 200},     {"U_name", kStr, 20},
            {"Chain_ID", kStr, 20}, {"u_id", kStr, 20},     {"old_id", kStr, 20},  {"yfje", kFloat, 0},
            {"sfje", kFloat, 0},   {"yhje", kFloat, 0},     {"yfk", kFloat, 0},    {"Print", kBool, 0},
            {"DD_ID", kStr, 20},   {"zt", kInt, 0},         {"InvoiceNO", kStr, 50}};
}

// Takes the list by value, so the caller's temporary is extended and returned without touching a
// shared one.
std::vector<FieldDef> withLast(std::vector<FieldDef> fields, std::initializer_list<FieldDef> more)
{
    fields.insert(fields.end(), more);
    return fields;
}

} // namespace

const std::vector<FieldDef>& lossHeaderFields()
{
    static const std::vector<FieldDef> fields = withLast(stockHeaderStart(), {{"TH_ID", kStr, 20}, {"Doc_Key", kStr, kDocKeySize}});
    return fields;
}

const std::vector<FieldDef>& transferHeaderFields()
{
    // Differs from the loss header only in having ckmc1, 50 wide, where that one has TH_ID.
    static const std::vector<FieldDef> fields = withLast(stockHeaderStart(), {{"ckmc1", kStr, 50}, {"Doc_Key", kStr, kDocKeySize}});
    return fields;
}

const std::vector<FieldDef>& temporaryTransferHeaderFields()
{
    // Not built on the common start: it lacks the four amounts and InvoiceNO, and old_id comes
    // after zt, so changes to the start must be weighed here separately.
    static const std::vector<FieldDef> fields = {
        {"Ghs_id", kStr, 20}, {"Ghs_Name", kStr, 200}, {"rq", kStr, 20},      {"ckmc", kStr, 50},   {"ygmc", kStr, 50},
        {"fkfs", kStr, 50},   {"bz", kStr, 200},       {"U_name", kStr, 20},  {"Chain_ID", kStr, 20}, {"u_id", kStr, 20},
        {"Print", kBool, 0},  {"DD_ID", kStr, 20},     {"zt", kInt, 0},       {"old_id", kStr, 20}, {"W_Name1", kStr, 50},
        {"Doc_Key", kStr, kDocKeySize},
    };
    return fields;
}

const std::vector<FieldDef>& auditLineFields()
{
    // Widths are not shared with assemblyLineFields: T_P_Unit is 20 here and 50 there.
    static const std::vector<FieldDef> fields = {
        {"P_ID", kStr, 50}, {"P_Name", kStr, 50}, {"P_Type", kStr, 50}, {"P_Brand", kStr, 50}, {"T_P_Unit", kStr, 20},
        {"p_tm", kStr, 100}, {"dj", kFloat, 0},   {"sl", kFloat, 0},    {"zje", kFloat, 0},    {"bz", kStr, 150},
        {"dzl", kFloat, 0}, {"p_gn", kStr, 50},   {"Kc_SP", kInt, 0},    {"Auto_ID", kInt, 0},
    };
    return fields;
}

const std::vector<FieldDef>& assemblyLineFields()
{
    // Each line carries its own ckmc in addition to the one in the assembly header.
    static const std::vector<FieldDef> fields = {
        {"P_ID", kStr, 50},     {"P_Name", kStr, 50},    {"T_P_Unit", kStr, 50},    {"T_P_Tm", kStr, 20}, {"dj", kFloat, 0},
        {"sl", kFloat, 0},      {"zje", kFloat, 0},      {"bz", kStr, 150},         {"dzl", kFloat, 0},   {"P_Type", kStr, 50},
        {"P_Brand", kStr, 50},  {"P_Address", kStr, 100}, {"Useful_Life", kStr, 20}, {"Kc_SP", kInt, 0},  {"zsl", kFloat, 0},
        {"Part_SL", kFloat, 0}, {"ckmc", kStr, 50},
    };
    return fields;
}

const std::vector<FieldDef>& assemblyHeaderFields()
{
    // p_id, T_P_Unit, sl and dj describe one item in the header itself, apart from the lines.
    static const std::vector<FieldDef> fields =
        withLast(stockHeaderStart(), {{"Save_zt", kBool, 0}, {"p_id", kStr, 20}, {"T_P_Unit", kStr, 50}, {"sl", kFloat, 0},
                                      {"dj", kFloat, 0}, {"Doc_Key", kStr, kDocKeySize}});
    return fields;
}

const std::vector<FieldDef>& relocationFields()
{
    // Has no date field and no partner, unlike the other headers here.
    static const std::vector<FieldDef> fields = {
        {"W_Name1", kStr, 50}, {"W_Name2", kStr, 50}, {"jbr", kStr, 50},         {"bz", kStr, 100},
        {"U_Name", kStr, 50},  {"Kcsl", kCurrency, 0}, {"Kcje", kCurrency, 0}, {"Doc_Key", kStr, kDocKeySize},
    };
    return fields;
}

} // namespace engine::posting
