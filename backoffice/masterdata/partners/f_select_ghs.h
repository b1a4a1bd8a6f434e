#pragma once
// TF_SelectGhs "选择供货商": the supplier picker of the purchase documents and payments.
#include "backoffice/masterdata/partners/partner_picker.h"

class TF_SelectGhs : public TPartnerPicker {
    Q_OBJECT
public:
    explicit TF_SelectGhs(QWidget* parent = nullptr);
    ~TF_SelectGhs() override;

    TClientDataSet& CDS_Ghs = CDS_List;
};

extern TF_SelectGhs* F_SelectGhs;
