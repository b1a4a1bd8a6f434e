/*
 * Gives the product picker its stock-side context. Tag and Setup_Kcdb_Cbj are read at each Context
 * call, so an opener can still set Tag after construction.
 */
#include "backoffice/masterdata/pickers/f_select_sp1.h"

#include "backoffice/core/parameters.h"

TF_SelectSP1* F_SelectSP1 = nullptr;

TF_SelectSP1::TF_SelectSP1(QWidget* parent) : TProductPicker(TPickerKind::Stock, QStringLiteral("F_SelectSP1"), QStringLiteral("TabSheet5"), parent)
{
    F_SelectSP1 = this;
    ShowPartnerPage(false);
}

TF_SelectSP1::~TF_SelectSP1()
{
    if (F_SelectSP1 == this) F_SelectSP1 = nullptr;
}

TPickerContext TF_SelectSP1::Context() const
{
    TPickerContext c;
    c.kind = TPickerKind::Stock;
    c.tag = Tag;
    c.transferAtCost = Setup_Kcdb_Cbj;
    return c;
}
