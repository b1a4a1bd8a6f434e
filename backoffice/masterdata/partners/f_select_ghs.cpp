/*
 * Sets the shared partner picker up for suppliers and publishes the newest instance in
 * F_SelectGhs.
 */
#include "backoffice/masterdata/partners/f_select_ghs.h"

TF_SelectGhs* F_SelectGhs = nullptr;

TF_SelectGhs::TF_SelectGhs(QWidget* parent)
    : TPartnerPicker(SupplierKind(), QStringLiteral("F_SelectGhs"), QStringLiteral("选择供货商"), parent)
{
    F_SelectGhs = this;
    focusSearchAfterQuery_ = true;
}

TF_SelectGhs::~TF_SelectGhs()
{
    // A later picker may have replaced the pointer, which must then stay.
    if (F_SelectGhs == this) F_SelectGhs = nullptr;
}
