/*
 * Builds a fixed-size dialog that asks the user to confirm reopening a posted document and gives
 * the answer back only as accepted or rejected. The constructor leaves the number, date and
 * partner name labels blank, so the caller fills them in after construction and before showing the
 * dialog. Nothing is reopened here: that is left to whoever reads the result.
 */
#include "backoffice/sales/f_wx_fjz.h"

#include "common/ui/form_builder.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TF_wx_fjz::TF_wx_fjz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_wx_fjz"));
    setWindowTitle(QStringLiteral("反结账"));
    auto* info = new QGroupBox(QStringLiteral("单据信息"), this);
    auto* form = new QFormLayout(info);
    Label_id = new QLabel(info);
    Label_id->setObjectName(QStringLiteral("Label_id"));
    Label_rq = new QLabel(info);
    Label_rq->setObjectName(QStringLiteral("Label_rq"));
    Label_kh = new QLabel(QStringLiteral("客户名称："), info);
    Label_kh->setObjectName(QStringLiteral("Label_kh"));
    Label_khmc = new QLabel(info);
    Label_khmc->setObjectName(QStringLiteral("Label_khmc"));
    form->addRow(QStringLiteral("单据号码："), Label_id);
    form->addRow(QStringLiteral("单据日期："), Label_rq);
    form->addRow(Label_kh, Label_khmc);

    auto* hint = new QGroupBox(QStringLiteral("反结账提示"), this);
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(new QLabel(QStringLiteral("反结账可以把已结过帐的单据修改成未结账时的状态，用户可以到采购、退货、销售、"), hint));
    hintLayout->addWidget(new QLabel(QStringLiteral("销售退货窗口中点击“打开”按钮，在打开的窗口中选择临时保存记录，重新结账即可。"), hint));

    BitBtn1 = NewButton(this, QStringLiteral("反结账"), "BitBtn1");
    BitBtn2 = NewButton(this, QStringLiteral("退出"), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(hint);
    auto* buttons = ButtonRow({BitBtn1, BitBtn2});
    layout->addLayout(buttons);
    // This has to come after the layout is filled, because the size hint is worked out from the
    // contents at this moment. The value labels are still blank, so text set later does not widen
    // the window.
    setFixedSize(sizeHint());
}
