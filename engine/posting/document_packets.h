#pragma once
// The field layouts of the document packets that the screens send and the server reads: the
// document line, the header of a final sale and the header of a temporary save. Each header carries,
// after its own fields, the screen's document key `Doc_Key`, by which the server posts a document
// sent twice only once.
#include "engine/packet/packet.h"

#include <vector>

namespace engine::posting {

// The 17 fields of a document line.
const std::vector<FieldDef>& documentLineFields();
// The 20 fields of the final sale header, then Doc_Key.
const std::vector<FieldDef>& saleHeaderFields();
// The 19 fields of the final goods-receipt header, then Doc_Key.
const std::vector<FieldDef>& receiptHeaderFields();
// The 20 fields of the final header of a sales or purchase return (TH_ID last), then Doc_Key.
const std::vector<FieldDef>& returnHeaderFields();
// The 21 fields of an exchange's header, then Doc_Key.
const std::vector<FieldDef>& exchangeHeaderFields();
// The 14 fields of the temporary header, then Doc_Key.
const std::vector<FieldDef>& tempHeaderFields();

// The 14 fields of an order's header (sales and purchase orders alike), then Doc_Key.
const std::vector<FieldDef>& orderHeaderFields();

inline constexpr int kDocKeySize = 40;

} // namespace engine::posting
