/*
 * Changes the current line of a document table through a modal dialog. Both entry points read the
 * line's product from PartBasic, offer its prices as the given TDocumentSide describes them, and
 * write the line back only after the operator accepts. Each write is a single Edit and Post inside
 * TDocumentLines::Programmatic, and it sets the amount zje together with the price so that the two
 * agree. An empty table or a product that cannot be read ends the call with the line unchanged.
 */
#include "backoffice/documents/line_dialogs.h"

#include "backoffice/documents/document_screen.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using engine::Money;

namespace {

// Every price a line dialog or a price list of either side offers.
bool ReadLineDialogProduct(const QString& id, TClientDataSet& product)
{
    // False covers a failed query as well as a product that no longer exists; the callers treat
    // both alike and stop before a dialog opens.
    return Select_SQL(QStringLiteral("select P_ID, P_Name, P_Type, P_Brand, P_Unit, P_A_Unit, Unit_Connec_BZ, P_Tm, P_Tm1, "
                                     "P_RetailPrice, P_A_RetailPrice, P_TradePrice1, P_TradePrice2, P_TradePrice3, "
                                     "Lately_PurchasePrice, P_A_Purchase_Price, P_PurchasePrice1, P_PurchasePrice2, "
                                     "P_PurchasePrice3 from PartBasic where P_ID = ") +
                          QuotedStr(id),
                      product) &&
           !product.IsEmpty();
}

Money LineDialogPriceOf(const TClientDataSet& product, const char* field)
{
    return product.FieldByName(QString::fromLatin1(field)).AsMoney();
}

// Four decimals are written and then the trailing zeros are cut, with the point when nothing
// follows it: 12.5 becomes "12.5000" and then "12.5", 100 becomes "100.0000" and then "100". Since
// the point is always there, zeros of the whole part are not lost.
QString LineDialogNumberText(double value)
{
    return QString::number(value, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

void ChangeDocumentLine(QWidget* parent, const TLineEditContext& c)
{
    TClientDataSet& Lines = c.lines;
    const TDocumentSide& side = c.side;
    if (Lines.IsEmpty()) return;
    const auto line = [&Lines](const char* field) { return Lines.FieldByName(QString::fromLatin1(field)); };
    TClientDataSet product;
    if (!ReadLineDialogProduct(line("P_ID").AsString(), product)) return;
    TF_sl dialog(parent);
    dialog.ShowLine(product);
    dialog.SetDiscountShown(side.rateColumn);
    dialog.Label_Price->setText(QString::fromUtf8(side.dialogPriceLabel));
    dialog.PurchasePrice = LineDialogPriceOf(product, side.mainUnitPrice);
    dialog.A_PurchasePrice = LineDialogPriceOf(product, side.auxiliaryUnitPrice);
    // The line's own unit first: choosing a unit puts that unit's price into the price box.
    const int unit = dialog.ColumnComboBox1->findText(line("T_P_Unit").AsString(), Qt::MatchExactly);
    if (unit >= 0) dialog.ColumnComboBox1->setCurrentIndex(unit);
    // These values come from the line and replace what the product and the unit choice put into
    // the boxes, so accepting at once keeps the agreed price.
    dialog.AdvEdit2->setText(LineDialogNumberText(line("dj").AsFloat()));
    dialog.AdvEdit3->setText(LineDialogNumberText(line("sl").AsFloat()));
    // A side without a rate column, or a line whose rate is null, starts at 1, which leaves the
    // amount at price times quantity.
    dialog.AdvEdit1->setText(LineDialogNumberText(side.rateColumn && !line("dzl").IsNull() ? line("dzl").AsFloat() : 1.0));
    dialog.AdvEdit5->setText(line("bz").AsString());
    // Without the price right the price and rate boxes are locked and the button for other prices
    // is hidden, but quantity, unit and note can still be changed.
    if (c.pricesOpen) {
        for (const auto& [label, field] : side.dialogPrices)
            dialog.AddOtherPrice(QString::fromUtf8(label), LineDialogPriceOf(product, field));
    } else {
        dialog.AdvEdit2->setReadOnly(true);
        dialog.AdvEdit1->setReadOnly(true);
        dialog.SpeedButton10->hide();
    }
    if (ShowModal(dialog) != QDialog::Accepted) return;
    TCursorGuard hourglass;
    // Entry 1 of the unit box is the auxiliary unit. It decides which barcode is stored, so that
    // T_P_Unit and T_P_Tm describe the same unit.
    const bool auxiliary = dialog.ColumnComboBox1->currentIndex() == 1;
    const double rate = side.rateColumn ? dialog.Discount() : 1.0;
    c.rules.Programmatic([&] {
        Lines.Edit();
        line("dj").SetAsFloat(dialog.Price());
        line("sl").SetAsFloat(dialog.Quantity());
        line("dzl").SetAsFloat(rate);
        // The amount is computed here from the dialog's values: rate 0.9, price 10 and quantity 3
        // give 27.
        line("zje").SetAsFloat(rate * dialog.Price() * dialog.Quantity());
        line("T_P_Unit").SetAsString(dialog.ColumnComboBox1->currentText());
        line("T_P_Tm").SetAsString(product.FieldByName(auxiliary ? QStringLiteral("P_Tm1") : QStringLiteral("P_Tm")).AsString());
        line("bz").SetAsString(dialog.AdvEdit5->text());
        Lines.Post();
    });
}

void ChooseDocumentLinePrice(QWidget* parent, const TLineEditContext& c)
{
    TClientDataSet& Lines = c.lines;
    if (Lines.IsEmpty() || !c.pricesOpen) return;
    QList<Money> prices;
    QList<QPair<QString, QString>> rows;
    {
        TCursorGuard hourglass;
        const QString id = Lines.FieldByName(QStringLiteral("P_ID")).AsString();
        TClientDataSet product;
        if (!ReadLineDialogProduct(id, product)) return;
        for (const auto& [caption, field] : c.side.priceList) {
            // A row with a null caption marks the end of the side's price list.
            if (!caption) break;
            // A row without a field stands for the partner's last price. It shows zero when the
            // context has no lookup function or the lookup finds nothing.
            const std::optional<Money> last = field || !c.lastPartnerPrice ? std::nullopt : c.lastPartnerPrice(id);
            const Money price = field ? LineDialogPriceOf(product, field) : last.value_or(Money());
            prices << price;
            rows.append({QString::fromUtf8(caption), DocumentMoneyText(price)});
        }
    }
    TF_SelectPrice dialog(parent);
    dialog.SetPrices(rows);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const int row = dialog.Row();
    // Row counts from 1, so row 1 is prices[0]. A value outside the list changes nothing.
    if (row < 1 || row > prices.size()) return;
    c.rules.Programmatic([&] {
        // The rounded price is used for both dj and zje, so the stored amount matches the price
        // shown.
        const double price = TDocumentLines::Round4(prices[row - 1].toDouble());
        Lines.Edit();
        Lines.FieldByName(QStringLiteral("dj")).SetAsFloat(price);
        const double rate = c.side.rateColumn ? Lines.FieldByName(QStringLiteral("dzl")).AsFloat() : 1.0;
        Lines.FieldByName(QStringLiteral("zje")).SetAsFloat(rate * (Lines.FieldByName(QStringLiteral("sl")).AsFloat() * price));
        Lines.Post();
    });
}
