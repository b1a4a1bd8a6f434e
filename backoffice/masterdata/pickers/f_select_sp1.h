#pragma once
// TF_SelectSP1: the stock-side product picker (goods leaving one warehouse), opened by the purchase
// return (Tag 0), the loss document (1) and the transfer (3). The price follows the document kind.
#include "backoffice/masterdata/pickers/product_picker.h"

class TF_SelectSP1 : public TProductPicker {
    Q_OBJECT
public:
    explicit TF_SelectSP1(QWidget* parent = nullptr);
    ~TF_SelectSP1() override;

    QString kcmc;  // the warehouse the goods leave
    QString dw_id; // the supplier of page 1 (hidden unless the opener shows it)
    int Tag = sdPurchaseReturn;

protected:
    TPickerContext Context() const override;
    QString Warehouse() const override { return kcmc; }
    QString Partner() const override { return dw_id; }
};

extern TF_SelectSP1* F_SelectSP1;
