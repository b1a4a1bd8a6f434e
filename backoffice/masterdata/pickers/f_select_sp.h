#pragma once
// TF_SelectSP: the purchase-side product picker (goods coming in at purchase prices), opened by the
// goods receipt, the purchase order and the overflow document. Queries the catalogue when created;
// "新增" (F9) adds a product on the spot.
#include "backoffice/masterdata/pickers/product_picker.h"

class TF_SelectSP : public TProductPicker {
    Q_OBJECT
public:
    explicit TF_SelectSP(QWidget* parent = nullptr);
    ~TF_SelectSP() override;

    QString DW_ID; // the supplier: page 1 lists what it has delivered

    void AddProduct();

protected:
    TPickerContext Context() const override;
    QString Partner() const override { return DW_ID; }
};

extern TF_SelectSP* F_SelectSP;
