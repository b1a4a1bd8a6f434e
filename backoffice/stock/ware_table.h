#pragma once
// The per-warehouse table of the stock distribution: one row per product with five figures for each
// warehouse of the operator's list (quantity, average cost, cost value, retail price, retail value)
// and the totals, its fields and its grid columns built from the warehouse list alone.
#include "engine/packet/packet.h"

#include <QString>
#include <QStringList>

#include <vector>

// P_ID, P_Name, P_Unit (strings of 50), sl, cbzj, xszj, then for warehouse n = 1, 2, ... the floats
// F_n_sl, F_n_cb, F_n_cbzj, F_n_xsj, F_n_xszj.
std::vector<engine::FieldDef> WareTableFields(const QStringList& warehouses);

struct TWareColumn {
    QString field;
    QString title; // "warehouse|数量"
    bool cost = false;
};
// The columns after the three product columns: five per warehouse (of warehouse `chosen`, or of every
// warehouse when it is -1), then the totals; the cost price and cost value only when `showCost`.
std::vector<TWareColumn> WareColumns(const QStringList& warehouses, int chosen, bool showCost);

// The table from Stock rows (P_ID, P_Name, P_Unit, part_cb, part_sl, P_RetailPrice, w_name): a product
// found again takes the figures of its next warehouse; a warehouse not in the list is left out.
engine::Packet PivotWareStock(const engine::Packet& stockRows, const QStringList& warehouses);
