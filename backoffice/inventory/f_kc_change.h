#pragma once
// TF_KC_Change "库存调拔": goods moved from a sending to a receiving warehouse. The loss screen's twin
// with a receiving warehouse; with the transfer audit on, a save first asks whether to store the
// transfer for the receiving warehouse's audit or to post it at once, and "打开" reopens a stored one
// (open, sent back, or passed when the clerk insists) to change it, store it again or post it.
#include "backoffice/inventory/f_bsd.h"

class TF_KC_Change : public TStockLossScreen {
    Q_OBJECT
public:
    TF_KC_Change();
    ~TF_KC_Change() override;

    QComboBox* AdvComboBox_ck1; // 收货仓库：
    QPushButton* SpeedButton6;  // 打开

    void Save() override;
    void PrintDocument() override;
    // "打开": a stored transfer chosen in TF_Kc_SelectDb, its lines in the units, barcodes and batches
    // they were stored with.
    void OpenTransfer();

protected:
    double QuickEntryPrice() const override;
    bool FinalSave() override;

private:
    bool StoreForAudit();
};

extern TF_KC_Change* F_KC_Change;
