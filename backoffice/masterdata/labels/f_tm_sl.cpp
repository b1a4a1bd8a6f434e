/*
 * A small modal dialog that edits the label count of one product. The opener hands the product's
 * texts and current count to ShowProduct. Saving runs the typed text through TypedLabelCount and
 * writes the number to PartBasic under the remembered ProductId. The dialog closes as accepted
 * once that update has succeeded; a refused text or a failed update leaves it open with the text
 * still there.
 */
#include "backoffice/masterdata/labels/f_tm_sl.h"

#include "backoffice/masterdata/labels/label_buffer.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_TM_SL* F_TM_SL = nullptr;

int TypedLabelCount(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return 0;
    bool ok = false;
    const int count = trimmed.toInt(&ok);
    // The conditional covers the whole && chain: "12" gives 12 and "1000" gives 1000, while
    // "1001", "-1" and "abc" all give -1.
    return ok && count >= 0 && count <= kLabelBufferSize ? count : -1;
}

TF_TM_SL::TF_TM_SL(QWidget* parent) : QDialog(parent)
{
    F_TM_SL = this;
    setObjectName("F_TM_SL");
    setWindowTitle(QStringLiteral("设置条码打印数量"));
    const auto value = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    Label6 = value("Label6");
    Label7 = value("Label7");
    Label8 = value("Label8");
    Label9 = value("Label9");
    Label10 = value("Label10");
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName("AdvEdit1");
    // The validator's upper bound is ten times the accepted one, so a number such as 1500 can be
    // typed and reaches the message in Button1Click, which names the real limit.
    AdvEdit1->setValidator(new QIntValidator(0, kLabelBufferSize * 10, AdvEdit1));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称："), Label6);
    form->addRow(QStringLiteral("单    位："), Label7);
    form->addRow(QStringLiteral("商品编码："), Label8);
    form->addRow(QStringLiteral("规    格："), Label9);
    form->addRow(QStringLiteral("型    号："), Label10);
    form->addRow(QStringLiteral("打印数量："), AdvEdit1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TF_TM_SL::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit1, Button1);
}

TF_TM_SL::~TF_TM_SL()
{
    // Cleared just when it still points here, since a dialog constructed later may have taken the
    // pointer over.
    if (F_TM_SL == this) F_TM_SL = nullptr;
}

void TF_TM_SL::ShowProduct(const QString& id, const QString& name, const QString& unit, const QString& type, const QString& model,
                           int count)
{
    // Kept apart from Label8 because the update in Button1Click finds its row by this id.
    ProductId = id;
    Label8->setText(id);
    Label6->setText(name);
    Label7->setText(unit);
    Label9->setText(type);
    Label10->setText(model);
    AdvEdit1->setText(QString::number(count));
}

// A refused text (-1) reads as 0 here, the same as an empty one; code that must tell the two apart
// has to call TypedLabelCount.
int TF_TM_SL::Count() const { return std::max(0, TypedLabelCount(AdvEdit1->text())); }

void TF_TM_SL::Button1Click()
{
    const int count = TypedLabelCount(AdvEdit1->text());
    if (count < 0) {
        InfoBox(QStringLiteral("打印数量必须是0到%1之间的整数，请重新输入！").arg(kLabelBufferSize));
        AdvEdit1->setFocus();
        return;
    }
    // OK only when the count was stored: the list then shows what the next run prints.
    if (!Exec_SQL(QStringLiteral("update PartBasic set tm_sl=") + SqlNumber(count) + QStringLiteral(" where p_id=") + QuotedStr(ProductId)))
        return;
    // Shows the stored number in plain form: an empty field becomes "0" and "007" becomes "7".
    AdvEdit1->setText(QString::number(count));
    accept();
}
