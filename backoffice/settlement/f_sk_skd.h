#pragma once
// TF_SK_SKD "收款单": money received from a customer, settling the customer's ticked open documents.
#include "backoffice/settlement/settlement_voucher.h"

class TF_SK_SKD : public TSettlementVoucher {
    Q_OBJECT
public:
    explicit TF_SK_SKD(QWidget* parent = nullptr);
    ~TF_SK_SKD() override;

    QString& KhID = PartnerID;
    QLineEdit*& AdvEdit_ys = BalanceDue;
    QLineEdit*& AdvEdit_ss = BalancePaid;
    QLineEdit*& AdvEdit_yh = BalanceDiscount;
    QLineEdit*& AdvEdit_yfk = BalancePrepaid;
    QLineEdit*& AdvEdit_qk = BalanceOpen;
    QLineEdit*& AdvEdit_skje = AmountBox;

    void SelectKH(const QString& id) { LoadPartner(id); }
};

extern TF_SK_SKD* F_SK_SKD;
