// The shared member dialogs (common/members) add payment methods and member types on the spot through
// the back office's own dialogs; the till leaves these hooks unset.
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/member_dialog_hooks.h"
#include "common/members/payment_controls.h"
#include "common/members/f_memberbasic.h"
#include "common/ui/dialogs.h"
#include "common/ui/number_boxes.h"

#include <QLineEdit>

void InstallMemberDialogHooks()
{
    AddSaleSettlement = [](QWidget* parent) {
        TF_Set_SettlementAdd dialog(parent);
        dialog.T_ZT = 1;
        return ShowModal(dialog) == QDialog::Accepted ? dialog.AdvEdit1->text().trimmed() : QString();
    };
    AddMemberTypeOnTheSpot = [](QWidget* parent, QString& name, double& rate) {
        TF_M_TypeBasic dialog(parent);
        if (ShowModal(dialog) != QDialog::Accepted) return false;
        name = dialog.Edit1->text().trimmed();
        rate = MoneyIn(dialog.Edit2).value_or(engine::Money::fromUnits(1)).toDouble();
        return true;
    };
}
