/*
 * Shows the product of a batch dialog as four read-only labels and supplies its shelf life in
 * days. The constructor builds the labels empty; ShowProduct fills them from the data set's
 * current row without moving it, and may be called again for another row. ShelfLifeDays also
 * serves Select_Yxq and Get_Yxq, which ask it before they open a dialog.
 */
#include "common/stock/batch_product_group.h"

#include "common/data/client_data_set.h"

#include <QFormLayout>
#include <QLabel>

namespace {

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Lets the clerk mark and copy a code or name, which a plain QLabel does not allow.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TBatchProductGroup::TBatchProductGroup(QWidget* parent) : QGroupBox(QStringLiteral("商品信息"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    Label_spbh = valueLabel(this, "Label_spbh");
    Label_spmc = valueLabel(this, "Label_spmc");
    Label_yxts = valueLabel(this, "Label_yxts");
    Label_ggxh = valueLabel(this, "Label_ggxh");
    // Given the group as parent, the layout installs itself there, and Qt deletes it and the
    // labels with the group.
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("商品编码："), Label_spbh);
    form->addRow(QStringLiteral("商品名称："), Label_spmc);
    form->addRow(QStringLiteral("有效天数："), Label_yxts);
    form->addRow(QStringLiteral("规格型号："), Label_ggxh);
}

void TBatchProductGroup::ShowProduct(TClientDataSet& product)
{
    Label_spbh->setText(product.FieldByName(QStringLiteral("P_ID")).AsString());
    Label_spmc->setText(product.FieldByName(QStringLiteral("P_name")).AsString());
    Label_yxts->setText(QString::number(ShelfLifeDays(product)) + QStringLiteral("天"));
    // The blank is added even when one of the two is empty.
    Label_ggxh->setText(product.FieldByName(QStringLiteral("P_Type")).AsString() + QLatin1Char(' ') +
                        product.FieldByName(QStringLiteral("P_Brand")).AsString());
}

int ShelfLifeDays(TClientDataSet& product) { return product.FieldByName(QStringLiteral("P_Useful_Life")).AsInteger(); }
