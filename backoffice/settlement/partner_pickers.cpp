/*
 * Each public function builds its own picker dialog on the stack and passes it, with the column
 * that holds the partner's name, to one shared routine.
 */
#include "backoffice/settlement/partner_pickers.h"

#include "backoffice/masterdata/partners/f_select_ghs.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "common/ui/dialogs.h"

#include <QLineEdit>

namespace {

bool Pick(TPartnerPicker& picker, const char* nameField, QString& id, QString& name, const QString& search)
{
    picker.Edit1->setText(search);
    picker.Query();
    // An empty search always shows the dialog, even if the list holds a single partner.
    const bool onlyOne = !search.isEmpty() && picker.CDS_List.Active() && picker.CDS_List.RecordCount() == 1;
    if (!onlyOne && ShowModal(picker) != QDialog::Accepted) return false;
    // Cancelling leaves id and name untouched; accepting without a current partner clears both and
    // still returns false.
    id = picker.CurrentId();
    name = id.isEmpty() ? QString() : picker.CDS_List.FieldByName(QString::fromLatin1(nameField)).AsString();
    return !id.isEmpty();
}

} // namespace

bool PickCustomer(QWidget* parent, QString& id, QString& name, const QString& search)
{
    TF_SelectKh picker(parent);
    return Pick(picker, "C_Name", id, name, search);
}

bool PickSupplier(QWidget* parent, QString& id, QString& name, const QString& search)
{
    TF_SelectGhs picker(parent);
    return Pick(picker, "Provide_Name", id, name, search);
}
