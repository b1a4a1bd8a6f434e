#pragma once
// The two ways of changing a document line through a dialog that every document screen offers (the
// document entry form, both tables of the exchange): "修改商品", the quantity dialog with price, unit,
// quantity, rate and note; and the price list of the price cell. Without the price right the price
// and rate stay as they are.
#include "backoffice/documents/document_lines.h"
#include "engine/common/money.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
struct TDocumentSide;

struct TLineEditContext {
    TClientDataSet& lines; // its current line is the one changed
    TDocumentLines& rules;
    const TDocumentSide& side; // the dialog's price label and prices, the price list, the rate column
    bool pricesOpen;
    // The last price the partner paid for a product, for the price list's row without a column.
    std::function<std::optional<engine::Money>(const QString&)> lastPartnerPrice;
};

void ChangeDocumentLine(QWidget* parent, const TLineEditContext& context);
void ChooseDocumentLinePrice(QWidget* parent, const TLineEditContext& context);
