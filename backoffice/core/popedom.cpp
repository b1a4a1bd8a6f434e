/*
 * Builds a small fixed-size warning in code and shows it modally from the stack. The controls are
 * children of the dialog and end with it, so the destructor only has to clear the global pointer,
 * which is set just while a notice exists.
 */
#include "backoffice/core/popedom.h"

#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TF_Popedom* F_Popedom = nullptr;

TF_Popedom::TF_Popedom(QWidget* parent) : QDialog(parent)
{
    F_Popedom = this;
    setObjectName("F_Popedom");
    setWindowTitle(QStringLiteral("提示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(48, 48);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Label1 = new QLabel(QStringLiteral("您没有权限操作该功能！"), this);
    Label1->setObjectName("Label1");

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* message = new QHBoxLayout;
    message->addWidget(Image1);
    message->addSpacing(12);
    message->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(message);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the text fits and the window cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    new TKeyMap(this); // Esc closes it like 确定
}

TF_Popedom::~TF_Popedom()
{
    // A later notice may have taken over the pointer; the end of an older one must not clear it.
    if (F_Popedom == this)
        F_Popedom = nullptr;
}

void ShowPopedom()
{
    TF_Popedom dialog;
    ShowModal(dialog);
}
