#pragma once
// The header packet of a till sale as the till sends it to Save_HyXs: the fields of the sales screen's
// header data set, then the till's own sale key `Doc_Key` (client id and a counter of the run), by
// which the server posts a sale sent twice only once. The lines travel as the screen's line table.
#include "engine/packet/packet.h"

#include <vector>

namespace engine::posting {

const std::vector<FieldDef>& tillSaleHeaderFields();

inline constexpr int kTillSaleKeySize = 64;

} // namespace engine::posting
