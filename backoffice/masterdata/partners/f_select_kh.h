#pragma once
// TF_SelectKh "选择客户": the customer picker of the sales documents and receipts.
#include "backoffice/masterdata/partners/partner_picker.h"

class TF_SelectKh : public TPartnerPicker {
    Q_OBJECT
public:
    explicit TF_SelectKh(QWidget* parent = nullptr);
    ~TF_SelectKh() override;

    TClientDataSet& CDS_Kh = CDS_List;
};

extern TF_SelectKh* F_SelectKh;
