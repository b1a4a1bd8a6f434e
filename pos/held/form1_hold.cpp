// End on the sales screen: hold the sale, or take a held sale back when the sale is empty.
#include "pos/sale/form1.h"

#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "pos/held/f_qd.h"
#include "pos/held/held_sales.h"

#include <QLineEdit>

void TForm1::Gd_Qd()
{
    AdvEdit1->setFocus();
    if (!CDS_Ls.IsEmpty()) {
        // A held sale keeps no QR-code order: one paid, or of unknown result, stays with the sale here.
        if (QrOrder.Open()) {
            InfoBox(QStringLiteral("本单有一笔扫码付款（订单号：%1）%2，不能挂单，请先结账！")
                        .arg(QrOrder.no, QrOrder.paid ? QStringLiteral("已付款") : QStringLiteral("结果未知")));
            AdvEdit1->setFocus();
            return;
        }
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
