// Ctrl+F2 on the sales screen: goods taken back, as lines of an empty sale.
#include "pos/sale/form1.h"

#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "pos/returns/f_pos_th.h"

#include <QComboBox>
#include <QLineEdit>

void TForm1::spth()
{
    AdvEdit1->setFocus();
    if (AdvComboBox_ck->count() == 0) {
        InfoBox(QStringLiteral("请先选择退货的仓库！"));
        return;
    }
    if (!CDS_Ls.IsEmpty()) {
        InfoBox(QStringLiteral("有商品正在销售不能退货！"));
        return;
    }
    TF_POS_th dialog(*this, this);
    ShowModal(dialog);
    AdvEdit1->setFocus();
}
