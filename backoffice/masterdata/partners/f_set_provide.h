#pragma once
// TF_Set_Provide "供货商设置": the supplier list (ProvideBasic) in a tab page, with the supplier-type
// tree.
#include "backoffice/masterdata/partners/partner_list_screen.h"

class TF_Set_Provide : public TPartnerListScreen {
    Q_OBJECT
public:
    TF_Set_Provide();
    ~TF_Set_Provide() override;
};

extern TF_Set_Provide* F_Set_Provide;
