#pragma once
// The field layouts of the stock documents' packets, as their screens send them and the server reads
// them. Headers of postings end with the screen's document key `Doc_Key`.
#include "engine/packet/packet.h"

#include <vector>

namespace engine::posting {

// The 20 fields of a loss or overflow header (the 20th is TH_ID), then Doc_Key.
const std::vector<FieldDef>& lossHeaderFields();
// The 20 fields of a transfer's posting header (the 20th is the receiving warehouse ckmc1), then Doc_Key.
const std::vector<FieldDef>& transferHeaderFields();
// The 15 fields of a temporary transfer's header (zt 78, old_id, W_Name1), then Doc_Key.
const std::vector<FieldDef>& temporaryTransferHeaderFields();
// The 13 fields of an audited transfer's line, then Auto_ID: the stored line of the temporary transfer.
const std::vector<FieldDef>& auditLineFields();
// The 17 fields of a bundle's or a split's part line.
const std::vector<FieldDef>& assemblyLineFields();
// The 24 fields of a bundle's or a split's header, then Doc_Key.
const std::vector<FieldDef>& assemblyHeaderFields();
// The 7 fields of a relocation, then Doc_Key.
const std::vector<FieldDef>& relocationFields();

} // namespace engine::posting
