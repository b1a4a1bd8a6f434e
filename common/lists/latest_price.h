#pragma once
// A partner's latest price of a product, from the remote method Get_Zjsj.
#include "engine/common/money.h"

#include <QString>

#include <optional>

// The latest price of product p_id for partner dw_id on side zt (1 sale, 0 purchase), per main unit.
// Empty when there is none, and when the call failed (after the gateway's message), so that the caller
// falls back to the product's own price instead of selling at 0; a price of 0 is a price.
std::optional<engine::Money> Get_khxsje(const QString& dw_id, const QString& p_id, int zt);
