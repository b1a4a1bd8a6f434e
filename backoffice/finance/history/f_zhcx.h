#pragma once
// TFzhcx "经营历程": every stock document of a period with its counterpart, warehouse, employee and
// money, filtered by type, warehouse, employee, branch, counterpart (supplier, customer or member,
// with its picker) and number; "查看单据" (F4, double click) opens the document's print preview.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class TFzhcx : public TQueryScreen {
    Q_OBJECT
public:
    TFzhcx();
    ~TFzhcx() override;

    TClientDataSet CDS_Zhcx;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox5; // 单据类型：

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void ViewDocument() override;
};

extern TFzhcx* Fzhcx;

// The counterparts of the picker: active suppliers, customers and members.
const TQuickPickerSide& HistoryCounterpartSide();
