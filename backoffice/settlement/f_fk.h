#pragma once
// TF_FK "付款账务": the suppliers' account screen over the purchase ledger.
#include "backoffice/settlement/partner_account.h"

class TF_FK : public TPartnerAccount {
    Q_OBJECT
public:
    TF_FK();
    ~TF_FK() override;

    TClientDataSet& CDS_YFKTJ = Statistics;
    TClientDataSet& CDS_YFKTJ_Mx = StatisticsDetail;
    TClientDataSet& CDS_Yfsfmx = Ledger;
    TClientDataSet& CDS_Yfsfmx_mx = LedgerLines;
    TClientDataSet& CDS_Fkd = Documents;
    TClientDataSet& CDS_Yfkdz = Reconciliation;
};

extern TF_FK* F_FK;
