#pragma once
// TF_SK "收款账务": the customers' account screen over the sales ledger.
#include "backoffice/settlement/partner_account.h"

class TF_SK : public TPartnerAccount {
    Q_OBJECT
public:
    TF_SK();
    ~TF_SK() override;

    TClientDataSet& CDS_YSKTJ = Statistics;
    TClientDataSet& CDS_YSKTJ_mx = StatisticsDetail;
    TClientDataSet& CDS_YSKMX = Ledger;
    TClientDataSet& CDS_YSKMX_mx = LedgerLines;
    TClientDataSet& CDS_YSD = Documents;
    TClientDataSet& CDS_YSKDZ = Reconciliation;
};

extern TF_SK* F_SK;
