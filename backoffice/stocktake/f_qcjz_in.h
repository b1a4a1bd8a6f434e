#pragma once
// TF_Qcjz_in "导入期初商品数量": opening quantities and costs read from a workbook, one product code a
// row, saved with Spxx_Qcjz.
#include "backoffice/stocktake/column_import_dialog.h"

class TF_Qcjz_in : public TColumnImportDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_in(QWidget* parent = nullptr);
    ~TF_Qcjz_in() override;

protected:
    void ImportBatch(std::vector<TSheetRow>& rows) override;
};

extern TF_Qcjz_in* F_Qcjz_in;
