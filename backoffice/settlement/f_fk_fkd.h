#pragma once
// TF_FK_FKD "付款单": money paid to a supplier, settling the supplier's ticked open documents.
#include "backoffice/settlement/settlement_voucher.h"

class TF_FK_FKD : public TSettlementVoucher {
    Q_OBJECT
public:
    explicit TF_FK_FKD(QWidget* parent = nullptr);
    ~TF_FK_FKD() override;

    QString& GhsID = PartnerID;
    QLineEdit*& AdvEdit4 = BalanceDue;
    QLineEdit*& AdvEdit5 = BalancePaid;
    QLineEdit*& AdvEdit6 = BalanceDiscount;
    QLineEdit*& AdvEdit13 = BalancePrepaid;
    QLineEdit*& AdvEdit7 = BalanceOpen;
    QLineEdit*& AdvEdit_fkje = AmountBox;

    void SelectGhs(const QString& id) { LoadPartner(id); }
};

extern TF_FK_FKD* F_FK_FKD;
