/*
 * Works out the prices a product row brings to a new document line, and the labelled alternatives
 * that may be offered beside them. The choice goes by picker kind first, then by the stock
 * document's tag or the customer's price kind, and every amount read from the row passes through
 * the same tolerant lookup. Nothing is kept between calls, so the result depends on the context,
 * the row and the latest price handed in. The caller asks LatestPrice beforehand and passes the
 * answer on.
 */
#include "backoffice/masterdata/pickers/picker_prices.h"

#include "common/data/client_data_set.h"

namespace {

engine::Money Price(const TClientDataSet& row, const char* field)
{
    const TField f = row.FindField(QString::fromLatin1(field));
    // A row whose query did not select the column yields a default Money instead of an error, so
    // one rule can serve lists with different columns.
    return f.isValid() ? f.AsMoney() : engine::Money();
}

// The sales price of a price kind; the latest price falls back to the retail price when the customer
// never bought the product, so that a line never starts at 0 by accident.
engine::Money SalesPrice(int khmrsj, const TClientDataSet& row, const TLatestPrice& latest)
{
    switch (khmrsj) {
    case pkRetail: return Price(row, "P_RetailPrice");
    case pkTrade1: return Price(row, "P_TradePrice1");
    case pkTrade2: return Price(row, "P_TradePrice2");
    case pkTrade3: return Price(row, "P_TradePrice3");
    case pkLatest: return latest ? *latest : Price(row, "P_RetailPrice");
    // A price kind outside 0 to 4 gives a default Money, not the retail price.
    default: return engine::Money();
    }
}

} // namespace

TLinePrices LinePrices(const TPickerContext& c, const TClientDataSet& row, const TLatestPrice& latest)
{
    TLinePrices p;
    switch (c.kind) {
    case TPickerKind::Purchase:
        p.mainUnit = Price(row, "Lately_PurchasePrice");
        p.auxiliaryUnit = Price(row, "P_A_Purchase_Price");
        p.label = QStringLiteral("进价：");
        break;
    case TPickerKind::Stock:
        switch (c.tag) {
        case sdPurchaseReturn:
        case sdOverflow:
            p.mainUnit = Price(row, "Lately_PurchasePrice");
            p.auxiliaryUnit = Price(row, "P_A_Purchase_Price");
            p.label = c.tag == sdOverflow ? QStringLiteral("报溢单价：") : QStringLiteral("进价：");
            break;
        case sdLoss:
            p.mainUnit = Price(row, "P_RetailPrice");
            p.auxiliaryUnit = Price(row, "P_A_RetailPrice");
            p.label = QStringLiteral("报损单价：");
            break;
        case sdTransfer:
            // The cost parameter changes the main unit alone; the auxiliary unit stays at its
            // retail price either way.
            p.mainUnit = c.transferAtCost ? Price(row, "Part_CB") : Price(row, "P_RetailPrice");
            p.auxiliaryUnit = Price(row, "P_A_RetailPrice");
            p.label = QStringLiteral("调拨单价：");
            break;
        case sdStocktake:
            p.mainUnit = Price(row, "Part_CB");
            p.auxiliaryUnit = Price(row, "P_A_RetailPrice");
            p.label = QStringLiteral("盘点单价：");
            break;
        // An unknown tag sets just the label and leaves both prices at their defaults.
        default:
            p.label = QStringLiteral("进价：");
            break;
        }
        break;
    case TPickerKind::Sales:
        p.mainUnit = SalesPrice(c.khmrsj, row, latest);
        p.auxiliaryUnit = Price(row, "P_A_RetailPrice");
        // The other two kinds keep the struct's discount of 1.
        p.discount = c.xszk;
        p.label = c.fromWarehouse ? QStringLiteral("销售价格：") : QStringLiteral("退货价格：");
        break;
    }
    return p;
}

bool OffersOtherPrices(const TPickerContext& c) { return c.kind != TPickerKind::Stock || c.tag == sdPurchaseReturn; }

QList<TOtherPrice> OtherPrices(const TPickerContext& c, const TClientDataSet& row, const TLatestPrice& latest)
{
    // The order matters: ChoosePrice turns the chosen row number back into an index of this list.
    // Unlike SalesPrice, a missing latest price is not replaced by the retail price here.
    if (c.kind == TPickerKind::Sales)
        return {{QStringLiteral("批发价格1："), Price(row, "P_TradePrice1")},
                {QStringLiteral("批发价格2："), Price(row, "P_TradePrice2")},
                {QStringLiteral("批发价格3："), Price(row, "P_TradePrice3")},
                {QStringLiteral("零售价格："), Price(row, "P_RetailPrice")},
                {QStringLiteral("最近售价："), latest ? *latest : engine::Money()}};
    QList<TOtherPrice> prices{{QStringLiteral("计划进价1："), Price(row, "P_PurchasePrice1")},
                              {QStringLiteral("计划进价2："), Price(row, "P_PurchasePrice2")},
                              {QStringLiteral("计划进价3："), Price(row, "P_PurchasePrice3")}};
    // A stock context gets three entries and a purchase context four.
    if (c.kind == TPickerKind::Purchase) prices.append({QStringLiteral("最近进价："), Price(row, "Lately_PurchasePrice")});
    return prices;
}
