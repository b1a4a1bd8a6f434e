// End on the sales screen: hold the sale, or take a held sale back when the sale is empty.
#include "pos/sale/form1.h"

#include "common/ui/dialogs.h"
#include "pos/held/f_qd.h"
#include "pos/held/held_sales.h"

#include <QLineEdit>

void TForm1::Gd_Qd()
{
    AdvEdit1->setFocus();
    if (!CDS_Ls.IsEmpty()) {
        if (!LinesLocked()) HoldSale(*this);
        AdvEdit1->setFocus();
        return;
    }
    TF_qd& dialog = HeldSalesDialog();
    dialog.OpenDj();
    ShowModal(dialog);
    AdvEdit1->setFocus();
}

TF_qd& TForm1::HeldSalesDialog()
{
    if (heldSales_) heldSales_->Reset();
    else heldSales_ = new TF_qd(*this, this);
    return *heldSales_;
}
