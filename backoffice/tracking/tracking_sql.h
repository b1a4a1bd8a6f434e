#pragma once
// The statements of the follow-up screens (ledger events of a partner, customers and members to
// follow up, a supplier's products bought, sold and in stock, goods that do not sell), as plain
// functions of their filters. Typed values enter only as quoted literals or through SqlNumber.
#include "backoffice/queries/query_filters.h"
#include "engine/common/money.h"

#include <QDate>
#include <QString>

// --- ledger events -----------------------------------------------------------------------------------

// One side of the event tracking: its ledger and the names of its partner and amount columns.
struct TEventLedger {
    const char* table;        // PJ_CK / PJ_RK
    const char* partnerId;    // C_id / Provide_id
    const char* partnerName;  // C_Name / Provide_Name
    const char* due;          // YS_je / YF_je
    const char* paid;         // SS_je / SF_je
    const char* eventTexts[3]; // the event texts of the kinds 1, 2 and 3
};

// The events of the date range, newest first; kind 0 lists every kind, the partner is matched exactly.
QString EventsSql(const TEventLedger& ledger, const TQueryFilters& f, int kind);

// --- customers to follow up --------------------------------------------------------------------------

// Every customer (stopped ones too) with its type's caption.
QString TrackedCustomersSql();
// The date-time of each customer's last sale entered in the back office.
QString CustomerLastSalesSql();
// Each customer's sales and debt, till sales left out (a note that is empty or null is no till sale).
QString CustomerTotalsSql();

// --- members to follow up ----------------------------------------------------------------------------

// Members whose last purchase is at least `days` days old, and members who never bought.
QString MembersNotBuyingSql(const QDate& today, int days);
// Members whose membership ends from today up to the day before today + days.
QString MembersExpiringSql(const QDate& today, int days);
// Members whose stored value is at most the amount.
QString MembersLowValueSql(engine::Money amount);

// --- products of a supplier --------------------------------------------------------------------------

// Net quantity (main units) and amount bought per supplier and product in the range.
QString SupplierPurchasesSql(const TQueryFilters& f);
// Net quantity sold, amount, cost and profit per product in the range (with a supplier: its products).
QString SupplierProductSalesSql(const TQueryFilters& f);
// Stock now per product, all warehouses (with a supplier: its products).
QString SupplierProductStockSql(const TQueryFilters& f);
// kinds: 0 all movements (2-5), 1 purchases (2, 3), 2 sales (4, 5).
QString ProductMovementsSql(const QString& productId, const TQueryFilters& f, int kinds);

// --- goods that do not sell --------------------------------------------------------------------------

// The last receipt per product and supplier.
QString LastReceiptsSql();
// The last sale per product.
QString LastSalesSql();
// The first sale after the product's last receipt, per product that has one.
QString FirstSalesAfterReceiptSql();
// The stock per product over all warehouses, with the product's name, unit, size (P_Type) and note.
QString UnsoldStockSql();
// Received, sold and in stock per product in the warehouses of the filter, with the ratio sold /
// received as "n%" ("0%" when nothing was received); the free text finds the product.
QString SlowMoversSql(const TQueryFilters& f);
