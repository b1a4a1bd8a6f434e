/*
 * Asks for confirmation before documents are made from the alert list. It holds no data and does
 * no work of its own: the two buttons only set the dialog result, which the caller compares with
 * Accepted.
 */
#include "backoffice/stock/f_kc_bjdj.h"

#include "common/ui/form_builder.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TF_KC_BJDJ* F_KC_BJDJ = nullptr;

TF_KC_BJDJ::TF_KC_BJDJ(QWidget* parent) : QDialog(parent)
{
    F_KC_BJDJ = this;
    setObjectName(QStringLiteral("F_KC_BJDJ"));
    setWindowTitle(QStringLiteral("生成相应的单据"));
    auto* group = new QGroupBox(QStringLiteral("生成相应的单据"), this);
    auto* text = new QLabel(QStringLiteral("根据库存报警的结果，低于库存下限的商品生成临时进货单，高于库存上限的商品生成临时进货退货单。\n"
                                           "生成的单据可以在进货单和进货退货单中点击“打开”调出后保存。"),
                            group);
    text->setWordWrap(true);
    (new QVBoxLayout(group))->addWidget(text);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The height is asked for after the layout is filled, so that it takes in the wrapped text and
    // the buttons.
    resize(400, sizeHint().height());
}

TF_KC_BJDJ::~TF_KC_BJDJ()
{
    // Cleared only while it still points here, as a later dialog may have taken it over.
    if (F_KC_BJDJ == this) F_KC_BJDJ = nullptr;
}
