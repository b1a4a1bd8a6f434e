/*
 * Gives the product picker its sales context, built from the public fields at each Context call;
 * an empty kcmc turns fromWarehouse off.
 */
#include "backoffice/masterdata/pickers/f_select_spck.h"

TF_SelectSPck* F_SelectSPck = nullptr;

TF_SelectSPck::TF_SelectSPck(QWidget* parent)
    : TProductPicker(TPickerKind::Sales, QStringLiteral("F_SelectSPck"), QStringLiteral("TabSheet2"), parent)
{
    F_SelectSPck = this;
}

TF_SelectSPck::~TF_SelectSPck()
{
    if (F_SelectSPck == this) F_SelectSPck = nullptr;
}

TPickerContext TF_SelectSPck::Context() const
{
    TPickerContext c;
    c.kind = TPickerKind::Sales;
    c.khmrsj = khmrsj;
    c.fromWarehouse = !kcmc.isEmpty();
    c.xszk = xszk;
    return c;
}
