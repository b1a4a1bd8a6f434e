/*
 * Shows one product with its prices and stores whether it earns special points and how many.
 * ShowProduct must run before Save, since it sets the product id that Save's update names in its
 * where clause. The check box rules the number box: EnableCount follows it, and Save reads the
 * number only while it is ticked. The dialog is accepted only after the update succeeds, and
 * points_ changes at that same moment.
 */
#include "backoffice/members/f_tssp_set.h"

#include "common/ui/number_boxes.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_tssp_set* F_tssp_set = nullptr;

namespace {

QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(160);
    return label;
}

} // namespace

TF_tssp_set::TF_tssp_set(QWidget* parent) : QDialog(parent)
{
    F_tssp_set = this;
    setObjectName(QStringLiteral("F_tssp_set"));
    setWindowTitle(QStringLiteral("特殊积分设置"));
    Label5 = ValueLabel(this, "Label5");
    Label6 = ValueLabel(this, "Label6");
    Label7 = ValueLabel(this, "Label7");
    Label8 = ValueLabel(this, "Label8");
    CheckBox1 = new QCheckBox(QStringLiteral("启用特殊积分"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = NewNumberBox(this, "Edit1", 0, QStringLiteral("0"));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");

    auto* grid = new QGridLayout;
    int row = 0;
    // The caption takes row and the value row++, so both share a line; the loop fills rows 0 to 3,
    // leaving 4 for the check box and 5 for the count.
    for (auto [caption, value] : {std::pair{"商品编号：", Label5}, {"商品名称：", Label6}, {"零 售 价：", Label7}, {"会 员 价：", Label8}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(value, row++, 1, 1, 2);
    }
    grid->addWidget(CheckBox1, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("消费一件积 "), this), row, 0);
    grid->addWidget(Edit1, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("分"), this), row, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({Button1, Button2}));

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(Edit1, Button1);
    connect(CheckBox1, &QCheckBox::toggled, this, &TF_tssp_set::EnableCount);
    connect(Button1, &QPushButton::clicked, this, &TF_tssp_set::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The box starts unticked without a toggled signal, so the number box is disabled by hand.
    EnableCount();
}

TF_tssp_set::~TF_tssp_set()
{
    // Only the instance the pointer names clears it, so destroying an older dialog leaves a newer
    // one reachable.
    if (F_tssp_set == this) F_tssp_set = nullptr;
}

void TF_tssp_set::ShowProduct(const TClientDataSet& row)
{
    auto field = [&](const char* name) { return row.FieldByName(QLatin1String(name)); };
    productId_ = field("P_ID").AsString();
    Label5->setText(productId_);
    Label6->setText(field("P_Name").AsString());
    Label7->setText(QString::fromStdString(field("P_RetailPrice").AsMoney().toString(2)));
    Label8->setText(QString::fromStdString(field("P_Member_Price").AsMoney().toString(2)));
    const bool on = field("p_jf_zt").AsBoolean();
    CheckBox1->setChecked(on);
    Edit1->setText(QString::number(on ? field("p_jf").AsInteger() : 0));
    EnableCount();
}

bool TF_tssp_set::SpecialPoints() const { return CheckBox1->isChecked(); }

void TF_tssp_set::EnableCount()
{
    Edit1->setEnabled(CheckBox1->isChecked());
    // isVisible keeps ShowProduct from moving the focus while it fills a dialog not yet on the
    // screen.
    if (Edit1->isEnabled() && isVisible()) Edit1->setFocus();
}

void TF_tssp_set::Save()
{
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    int points = 0;
    // Unticked, the number is not read: its text cannot stop the save, and points stays 0.
    if (SpecialPoints() && !ReadCount(Edit1, points)) return;
    // Ticked with 5, this sets p_jf_zt to -1 and p_jf to 5; unticked, it sets both to 0.
    const QString assignments = SpecialPoints() ? QStringLiteral("p_jf_zt=-1,p_jf=") + SqlNumber(points) : QStringLiteral("p_jf_zt=0,p_jf=0");
    if (!Exec_SQL(QStringLiteral("update PartBasic set ") + assignments + QStringLiteral(" where p_id=") + QuotedStr(productId_))) return;
    points_ = points;
    accept();
}
