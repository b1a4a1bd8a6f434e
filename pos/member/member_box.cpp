/*
 * Lays out and fills the member display of the sales screen, as a tall box or a flat bar built
 * from the same controls. The constructor creates the labels, field and button, arranges them by
 * orientation and ends with Clear, which supplies the captions. After that Show and Clear only
 * replace texts; looking a member up is left to whoever uses the public field and button.
 */
#include "pos/member/member_box.h"
#include "common/core/text_conversions.h"

#include "common/ui/form_builder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {


} // namespace

// The suffix is added to every control name, so the two instances on one screen can be told apart
// by name.
TMemberBox::TMemberBox(Qt::Orientation orientation, const QString& suffix, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_Member") + suffix);
    auto label = [this, &suffix](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name) + suffix);
        return l;
    };
    Label_Hybh = label("Label_Hybh");
    Label_Hymc = label("Label_Hymc");
    Label_Hylx = label("Label_Hylx");
    Label_Hyzk = label("Label_Hyzk");
    Label_Hyjf = label("Label_Hyjf");
    Label_Knje = label("Label_Knje");
    Label_Ljxf = label("Label_Ljxf");
    Edit_Hy = new QLineEdit(this);
    Edit_Hy->setObjectName(QStringLiteral("Edit_Hy") + suffix);
    Edit_Hy->setPlaceholderText(QStringLiteral("请输入会员卡号"));
    Edit_Hy->setToolTip(QStringLiteral("请输入会员卡号"));
    Edit_Hy->setAccessibleName(QStringLiteral("会员卡号"));
    Button_Hy = NewButton(this, QStringLiteral("查"), "Button_Hy");
    Button_Hy->setObjectName(QStringLiteral("Button_Hy") + suffix);
    Button_Hy->setToolTip(QStringLiteral("查询会员"));
    // Wide enough for its single character plus 24 pixels: a 16-pixel character gives a button of
    // 40.
    Button_Hy->setFixedWidth(Button_Hy->fontMetrics().horizontalAdvance(QStringLiteral("查")) + 24);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    const QList<QLabel*> labels{Label_Hybh, Label_Hymc, Label_Hylx, Label_Hyzk, Label_Hyjf, Label_Knje, Label_Ljxf};
    if (orientation == Qt::Vertical) {
        // The seven captions take rows 0 to 6 across both columns, the field and button share row
        // 7, and the empty row 8 takes the spare height.
        for (int i = 0; i < labels.size(); ++i) layout->addWidget(labels[i], i, 0, 1, 2);
        layout->addWidget(Edit_Hy, labels.size(), 0);
        layout->addWidget(Button_Hy, labels.size(), 1);
        layout->setRowStretch(labels.size() + 1, 1);
    } else { // two rows, so that the bar fits the narrowest screen
        // Four to a row: labels 0 to 3 fill row 0 and labels 4 to 6 fill columns 0 to 2 of row 1.
        // That leaves column 3 of row 1 free for the field; an eighth label would land on it.
        for (int i = 0; i < labels.size(); ++i) layout->addWidget(labels[i], i / 4, i % 4);
        layout->addWidget(Edit_Hy, 1, 3);
        layout->addWidget(Button_Hy, 1, 4);
        layout->setColumnStretch(3, 1);
        Edit_Hy->setMinimumWidth(140);
    }
    Clear();
}

// Leaves the entry field alone; only Clear empties it. The rate is shown with up to four
// significant digits as stored: 0.85 reads "0.85折" and 1 reads "1折".
void TMemberBox::Show(const TMemberShown& m)
{
    Label_Hybh->setText(QStringLiteral("会员编号：") + m.id);
    Label_Hymc->setText(QStringLiteral("会员姓名：") + m.name);
    Label_Hylx->setText(QStringLiteral("会员类型：") + m.type);
    Label_Hyzk->setText(QStringLiteral("会员折扣：") + QString::number(m.rate, 'g', 4) + QStringLiteral("折"));
    Label_Hyjf->setText(QStringLiteral("当前积分：") + QString::number(m.points));
    Label_Knje->setText(QStringLiteral("卡内余额：") + Money2(m.balance));
    Label_Ljxf->setText(QStringLiteral("累计消费：") + Money2(m.spending));
}

// Keeps the captions and drops the values, so the layout stays filled while no member is on the
// sale.
void TMemberBox::Clear()
{
    Label_Hybh->setText(QStringLiteral("会员编号："));
    Label_Hymc->setText(QStringLiteral("会员姓名："));
    Label_Hylx->setText(QStringLiteral("会员类型："));
    Label_Hyzk->setText(QStringLiteral("会员折扣："));
    Label_Hyjf->setText(QStringLiteral("当前积分："));
    Label_Knje->setText(QStringLiteral("卡内余额："));
    Label_Ljxf->setText(QStringLiteral("累计消费："));
    Edit_Hy->clear();
}
