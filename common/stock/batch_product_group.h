#pragma once
// The group "商品信息" both expiry-batch dialogs show: the product's code, name, shelf life and
// size (规格) with model.
#include <QGroupBox>

class QLabel;
class TClientDataSet;

class TBatchProductGroup : public QGroupBox {
public:
    explicit TBatchProductGroup(QWidget* parent);

    // From the product row: P_ID, P_name, P_Useful_Life (days, shown with "天"), P_Type and P_Brand
    // joined by one blank.
    void ShowProduct(TClientDataSet& product);

    QLabel* Label_spbh; // product code
    QLabel* Label_spmc; // product name
    QLabel* Label_yxts; // shelf life, "30天"
    QLabel* Label_ggxh; // size (规格) and model
};

// The shelf life of the product row in days; 0 (or less) means the product has no batches.
int ShelfLifeDays(TClientDataSet& product);
