#pragma once
// TF_SelectSPck: the sales-side product picker (goods sold from one warehouse, or taken back from a
// customer when kcmc is empty), priced by the customer's default price kind and discount. Opened by
// the sale, the sales order, the sales return and both halves of the exchange.
#include "backoffice/masterdata/pickers/product_picker.h"

class TF_SelectSPck : public TProductPicker {
    Q_OBJECT
public:
    explicit TF_SelectSPck(QWidget* parent = nullptr);
    ~TF_SelectSPck() override;

    QString kcmc;                                   // the warehouse; empty: goods come back from the customer
    QString dw_id;                                  // the customer
    int khmrsj = pkRetail;                          // the customer's default price kind (PriceKind)
    engine::Money xszk = engine::Money::fromUnits(1); // the customer's discount rate

protected:
    TPickerContext Context() const override;
    QString Warehouse() const override { return kcmc; }
    QString Partner() const override { return dw_id; }
};

extern TF_SelectSPck* F_SelectSPck;
