/*
 * Sets the shared partner picker up for customers and publishes the newest instance in F_SelectKh.
 */
#include "backoffice/masterdata/partners/f_select_kh.h"

TF_SelectKh* F_SelectKh = nullptr;

TF_SelectKh::TF_SelectKh(QWidget* parent)
    : TPartnerPicker(CustomerKind(), QStringLiteral("F_SelectKh"), QStringLiteral("选择客户"), parent)
{
    F_SelectKh = this;
    hideContinueOnNew_ = true;
}

TF_SelectKh::~TF_SelectKh()
{
    // Leaves the pointer alone when a later picker has replaced it.
    if (F_SelectKh == this) F_SelectKh = nullptr;
}
