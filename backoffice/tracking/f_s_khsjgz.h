#pragma once
// TF_s_khsjgz "客户事件跟踪": the sales-side ledger events (sales, sales returns, customer receipts) of a
// date range, optionally of one customer and one kind; a sale or return opens its print preview, a
// receipt its receipt voucher.
#include "backoffice/tracking/event_tracking.h"

class TF_s_khsjgz : public TEventTracking {
    Q_OBJECT
public:
    TF_s_khsjgz();
    ~TF_s_khsjgz() override;

    TClientDataSet& CDS = Events;
    QLineEdit*& AdvEditBtn2 = PartnerBox;
};

extern TF_s_khsjgz* F_s_khsjgz;

const TEventTrackingSide& CustomerEventsSide();
