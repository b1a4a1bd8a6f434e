/*
 * Asks for a discount rate and closes as accepted only when it is not above 1. The save button, F5
 * and Enter in the box are tied to Confirm, which tests the rate through RateTooHigh. The event
 * filter runs the same test on other keys, before the box handles them.
 */
#include "backoffice/sales/f_bdzk.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_bdzk* F_bdzk = nullptr;

TF_bdzk::TF_bdzk(QWidget* parent) : QDialog(parent)
{
    F_bdzk = this;
    setObjectName("F_bdzk");
    setWindowTitle(QStringLiteral("设置本单折扣"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    AdvEdit1 = new QLineEdit(QStringLiteral("1.000"), this);
    AdvEdit1->setObjectName("AdvEdit1");
    AdvEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator limits the form of the input to three decimals but lets 1.5 through; the limit
    // of 1 is left to RateTooHigh.
    AdvEdit1->setValidator(new QDoubleValidator(-1000, 1000, 3, AdvEdit1));
    AdvEdit1->installEventFilter(this);
    auto* note = new QLabel(QStringLiteral("本单中所有的商品都按该折扣销售。"), this);
    note->setStyleSheet(QStringLiteral("color: blue;"));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_bdzk::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("本单折扣："), this));
    row->addWidget(AdvEdit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addLayout(ButtonRow({Button1, Button2}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
    keys->onEnter(AdvEdit1, [this] { Confirm(); });
}

TF_bdzk::~TF_bdzk()
{
    // Cleared only while it still points here, so destroying an older dialog does not drop a newer
    // one's pointer.
    if (F_bdzk == this) F_bdzk = nullptr;
}

// Text that is no number, such as an empty box, reads as 0.
double TF_bdzk::Rate() const { return AdvEdit1->text().toDouble(); }

bool TF_bdzk::RateTooHigh()
{
    if (Rate() <= 1) return false;
    InfoBox(QStringLiteral("折扣率不能大于1！"));
    AdvEdit1->setFocus();
    return true;
}

void TF_bdzk::Confirm()
{
    if (!RateTooHigh()) accept();
}

bool TF_bdzk::eventFilter(QObject* watched, QEvent* event)
{
    // A key pressed while the box holds a rate above 1 is told so first; the key then edits as usual.
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and F5 are left out because Confirm tests the rate itself and the message would
        // come twice; Esc leaves without a test. The text is the one before this key: typing 5
        // after "1." passes quietly, and the next key finds 1.5.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_F5) RateTooHigh();
    }
    return QDialog::eventFilter(watched, event);
}
