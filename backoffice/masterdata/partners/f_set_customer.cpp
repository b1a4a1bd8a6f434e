#include "backoffice/masterdata/partners/f_set_customer.h"

#include "common/grid/db_grid_eh.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"

#include <QDialog>
#include <QPushButton>

#include <memory>

TF_Set_Customer* F_Set_Customer = nullptr;
TCustomerImportFactory NewCustomerImportDialog = nullptr;

TF_Set_Customer::TF_Set_Customer() : TPartnerListScreen(CustomerKind(), QStringLiteral("客户信息"), F_Set_Customer, this)
{
    setObjectName(QStringLiteral("F_Set_Customer"));
    Button5 = NewButton(this, QStringLiteral("导入"), "Button5");
    Button5->setEnabled(NewCustomerImportDialog != nullptr);
    connect(Button5, &QPushButton::clicked, this, &TF_Set_Customer::ImportCustomers);
    Build(Button5);
    // The customer's code and name stay in sight while the other columns scroll.
    DBGridEh1->SetFrozenCols(2);
}

TF_Set_Customer::~TF_Set_Customer()
{
    if (F_Set_Customer == this) F_Set_Customer = nullptr;
}

// The list is not queried again: imported customers appear at the next query.
void TF_Set_Customer::ImportCustomers()
{
    if (!NewCustomerImportDialog) return;
    std::unique_ptr<QDialog> dialog(NewCustomerImportDialog(this));
    ShowModal(*dialog);
}
