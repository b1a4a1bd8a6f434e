#pragma once
// The field layouts of the stocktake's packets and of the opening stock's packet, as the back office
// sends them and the server reads them.
#include "engine/packet/packet.h"

#include <vector>

namespace engine::posting {

// The 15 fields of a count row: the count list of the screen and the lines of a draft save.
const std::vector<FieldDef>& stocktakeCountFields();
// The 7 fields of a draft's header (rq, w_name, Personnel_Name, U_name, Chain_ID, PDZT, pd_id).
const std::vector<FieldDef>& stocktakeDraftHeaderFields();
// The 9 fields of a posted stocktake's line.
const std::vector<FieldDef>& stocktakePostingLineFields();
// The 19 fields of a posted stocktake's header; old_id names the stocktake.
const std::vector<FieldDef>& stocktakePostingHeaderFields();
// The 9 fields of an opening stock row.
const std::vector<FieldDef>& openingStockFields();

} // namespace engine::posting
