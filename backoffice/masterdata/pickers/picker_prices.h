#pragma once
// The price rules of the three product pickers: the price a taken product starts at, on the single
// path (through the quantity dialog) and on the several-rows path, by picker, document kind (Tag of
// the stock-side picker) and the customer's default price kind (sales picker). Plain functions over
// a list row, so that the rules are one table for both paths.
#include "engine/common/money.h"

#include <QString>
#include <QStringList>

#include <optional>

class TClientDataSet;

enum class TPickerKind { Purchase, Stock, Sales }; // TF_SelectSP, TF_SelectSP1, TF_SelectSPck

// Tag of the stock-side picker: the document it serves.
enum TStockDocumentKind { sdPurchaseReturn = 0, sdLoss = 1, sdOverflow = 2, sdTransfer = 3, sdStocktake = 4 };

// PriceKind: a customer's default sale price.
enum TPriceKind { pkRetail = 0, pkTrade1 = 1, pkTrade2 = 2, pkTrade3 = 3, pkLatest = 4 };

struct TPickerContext {
    TPickerKind kind = TPickerKind::Purchase;
    int tag = 0;                      // stock-side picker: TStockDocumentKind
    int khmrsj = pkRetail;            // sales picker: the customer's price kind
    bool fromWarehouse = true;        // sales picker: kcmc set (sale) or empty (goods taken back)
    bool transferAtCost = false;      // the parameter Setup_Kcdb_Cbj
    engine::Money xszk = engine::Money::fromUnits(1); // sales picker: the customer's discount
};

struct TLinePrices {
    engine::Money mainUnit;      // the price box and the main unit's default price
    engine::Money auxiliaryUnit; // the auxiliary unit's default price
    engine::Money discount = engine::Money::fromUnits(1);
    QString label;               // the price box's label
};

// The customer's latest price of the product (sales picker, price kind 4); empty when there is none.
using TLatestPrice = std::optional<engine::Money>;

// The prices a product of the current list row starts at. Both paths use them: the single path
// shows them in the quantity dialog, the several-rows path takes the main-unit price with quantity 1
// and, in the sales picker, the customer's discount.
TLinePrices LinePrices(const TPickerContext& context, const TClientDataSet& row, const TLatestPrice& latest);

// The other prices offered in the quantity dialog's menu and in the price list, in their order:
// label and price.
struct TOtherPrice {
    QString label;
    engine::Money price;
};
QList<TOtherPrice> OtherPrices(const TPickerContext& context, const TClientDataSet& row, const TLatestPrice& latest);
// Whether the stock-side picker offers the menu at all (only for purchase returns).
bool OffersOtherPrices(const TPickerContext& context);
