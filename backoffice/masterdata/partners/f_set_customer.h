#pragma once
// TF_Set_Customer "客户信息": the customer list (CustomerBasic) in a tab page, with the customer-type
// tree and the customer import.
#include "backoffice/masterdata/partners/partner_list_screen.h"

class QDialog;

class TF_Set_Customer : public TPartnerListScreen {
    Q_OBJECT
public:
    TF_Set_Customer();
    ~TF_Set_Customer() override;

    QPushButton* Button5; // 导入

    void ImportCustomers();
};

extern TF_Set_Customer* F_Set_Customer;

// The customer import wizard (TF_InputCustomer) "导入" opens; null until that screen registers it, and
// the button is disabled while it is null.
using TCustomerImportFactory = QDialog* (*)(QWidget* parent);
extern TCustomerImportFactory NewCustomerImportDialog;
