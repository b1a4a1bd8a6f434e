/*
 * Defines the field layout of the till sale's header packet as one shared list, built on the first
 * call. Text fields carry a maximum size and the other types 0.
 */
#include "engine/posting/till_sale_packets.h"

namespace engine::posting {

const std::vector<FieldDef>& tillSaleHeaderFields()
{
    constexpr FieldType S = FieldType::String, F = FieldType::Float, M = FieldType::Money, I = FieldType::Integer,
                        B = FieldType::Boolean;
    // The order is part of the layout, so both ends of the exchange must agree on it. Doc_Key
    // takes its size from the header's constant, so code that needs the limit can share it.
    static const std::vector<FieldDef> fields = {
        {"ghs_id", S, 20},    {"ghs_Name", S, 200}, {"rq", S, 20},   {"ckmc", S, 50},     {"ygmc", S, 50},
        {"U_name", S, 20},    {"Chain_ID", S, 20},  {"u_id", S, 20}, {"xj", F, 0},        {"czk", F, 0},
        {"xyk", F, 0},        {"djq", F, 0},        {"jf", M, 0},    {"yh", M, 0},        {"zt", I, 0},
        {"fkfs", S, 20},      {"bcjf", I, 0},       {"yfje", M, 0},  {"sfje", M, 0},      {"M_T_Jf", M, 0},
        {"bz", S, 100},       {"Print", B, 0},      {"zl", M, 0},    {"InvoiceNO", S, 50}, {"old_id", S, 20},
        {"zfb", M, 0},        {"wx", M, 0},         {"qt1", M, 0},   {"qt2", M, 0},       {"ZfbWx_ID", S, 20},
        {"Doc_Key", S, kTillSaleKeySize},
    };
    return fields;
}

} // namespace engine::posting
