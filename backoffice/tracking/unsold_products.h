#pragma once
// The list of products that do not sell ("商品销售分析"), built on the client from the last receipts
// (per product and supplier), the last sales, the first sale after each product's last receipt and the
// stock per product.
#include "common/data/client_data_set.h"

// p_id, p_name, dw, gg, kcsl, jhrq, xsrq, dwname, bz; empty.
void DefineUnsoldList(TClientDataSet& list);

enum class TUnsoldRule {
    NotSoldWithin, // "显示最后一次进货后" N "天内未销售的商品": no sale after the last receipt, or the first one later than N days after it
    NeverSold,     // "进货后一直未销售的商品": no sale at all
};

struct TUnsoldSources {
    TClientDataSet& receipts;        // p_id, dw_name, rq
    TClientDataSet& lastSales;       // p_id, rq
    TClientDataSet& firstSalesAfter; // p_id, rq
    TClientDataSet& stock;           // P_ID, P_Name, P_Type, P_Unit, P_BZ, sl
};

// Recreates the list: a row per receipt row whose product the rule takes and that has a stock row.
void MergeUnsoldProducts(TClientDataSet& list, const TUnsoldSources& sources, TUnsoldRule rule, int days);
