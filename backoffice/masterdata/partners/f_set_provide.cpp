/*
 * Runs the shared partner list for suppliers; Build gets null because this screen adds no button
 * of its own.
 */
#include "backoffice/masterdata/partners/f_set_provide.h"

TF_Set_Provide* F_Set_Provide = nullptr;

TF_Set_Provide::TF_Set_Provide() : TPartnerListScreen(SupplierKind(), QStringLiteral("供货商设置"), F_Set_Provide, this)
{
    setObjectName(QStringLiteral("F_Set_Provide"));
    Build(nullptr);
}

TF_Set_Provide::~TF_Set_Provide()
{
    if (F_Set_Provide == this) F_Set_Provide = nullptr;
}
