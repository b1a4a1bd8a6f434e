#pragma once
// TF_p_DD "采购订单": what the shop orders from a supplier before the goods arrive, kept as an open
// order until a goods receipt made from it ("订单入库") is posted. The order screen (TOrderScreen) on
// the purchase side.
#include "backoffice/documents/order_screen.h"

class TF_p_DD : public TOrderScreen {
    Q_OBJECT
public:
    TF_p_DD();
    ~TF_p_DD() override;

    // The names the purchase order gives the shared state and controls.
    QString& GhsID = PartnerID;
    TClientDataSet& CDS_DD = Lines;
    QLineEdit*& AdvEdit_ghsmc = PartnerBox;
    QLineEdit*& AdvEdit_qk = BalanceBox;
    QLineEdit*& AdvEdit_yddj = DepositBox;

    void SelectGhs(const QString& id) { SelectPartner(id); }
};

extern TF_p_DD* F_p_DD;
