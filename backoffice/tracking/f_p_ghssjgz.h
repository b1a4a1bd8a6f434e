#pragma once
// TF_p_ghssjgz "供货商事件跟踪": the purchase-side ledger events (goods receipts, purchase returns,
// payments to suppliers) of a date range, optionally of one supplier and one kind; a receipt or return
// opens its print preview, a payment its payment voucher.
#include "backoffice/tracking/event_tracking.h"

class TF_p_ghssjgz : public TEventTracking {
    Q_OBJECT
public:
    TF_p_ghssjgz();
    ~TF_p_ghssjgz() override;

    TClientDataSet& CDS_DJ = Events;
    QLineEdit*& AdvEditBtn_ghs = PartnerBox;
};

extern TF_p_ghssjgz* F_p_ghssjgz;

const TEventTrackingSide& SupplierEventsSide();
