#pragma once
// TF_KcPd_in "导入商品": counted quantities read from a workbook into the open stocktake's count
// list; products of the warehouse not yet in the list are added. Without an open stocktake the
// import starts one for the chosen warehouse.
#include "backoffice/stocktake/column_import_dialog.h"

#include <QHash>

class TF_KcPd;

class TF_KcPd_in : public TColumnImportDialog {
    Q_OBJECT
public:
    TF_KcPd_in(TF_KcPd* screen, QWidget* parent = nullptr);
    ~TF_KcPd_in() override;

protected:
    void BeginImport() override;
    void ImportBatch(std::vector<TSheetRow>& rows) override;

private:
    TF_KcPd* screen_;
    QHash<QString, int> listed_; // product code (lower case) -> its row in the count list
};

extern TF_KcPd_in* F_KcPd_in;
