// The line commands of the sales screen that change which lines qualify for gifts, and the gifts
// that follow them.
#include "pos/sale/form1.h"

#include "pos/sale/till_gifts.h"

#include <QComboBox>
#include <QLineEdit>

void TForm1::ApplyGifts(const QString& productId)
{
    if (cxfa(CDS_Ls, productId, AdvComboBox_ck->currentText())) LinesChanged();
}

void TForm1::ApplyGifts(const TGiftScheme& scheme)
{
    if (cxfa(CDS_Ls, scheme, AdvComboBox_ck->currentText())) LinesChanged();
}

void TForm1::DeleteLine()
{
    AdvEdit1->setFocus();
    if (CDS_Ls.IsEmpty()) return;
    const QString product = CDS_Ls.FieldByName(QStringLiteral("P_id")).AsString();
    const bool qualifies = CDS_Ls.FieldByName(QStringLiteral("bz")).AsString() == QStringLiteral("销售") &&
                           CDS_Ls.FieldByName(QStringLiteral("Jcxf")).AsInteger() == 0;
    CDS_Ls.Delete();
    if (qualifies) ApplyGifts(product);
}

void TForm1::DeleteAllLines()
{
    AdvEdit1->setFocus();
    if (CDS_Ls.IsEmpty()) return;
    CDS_Ls.EmptyDataSet();
    LinesChanged();
}
