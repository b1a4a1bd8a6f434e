#pragma once
// TF_S_DD "销售订单": what a customer orders before the goods go out, kept as an open order until a
// sale made from it ("订单出库") is posted. The order screen (TOrderScreen) on the sales side.
#include "backoffice/documents/order_screen.h"

class TF_S_DD : public TOrderScreen {
    Q_OBJECT
public:
    TF_S_DD();
    ~TF_S_DD() override;

    // The names the sales order gives the shared state and controls.
    QString& KhID = PartnerID;
    TClientDataSet& CDS_DD = Lines;
    QLineEdit*& AdvEdit_khmc = PartnerBox;
    QLineEdit*& AdvEdit_khqk = BalanceBox;
    QLineEdit*& AdvEdit_yfje = DepositBox;

    void SelectKH(const QString& id) { SelectPartner(id); }
};

extern TF_S_DD* F_S_DD;
