/*
 * Edits one rate and hands it back without storing it. The caller fills the dialog with ShowClass,
 * runs it, and after OK reads Rate() and the check box. Save is the only way to OK here, so rate_
 * has been read from the box by then.
 */
#include "backoffice/members/f_splxjf.h"

#include "common/ui/number_boxes.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_splxjf* F_splxjf = nullptr;

TF_splxjf::TF_splxjf(QWidget* parent) : QDialog(parent)
{
    F_splxjf = this;
    setObjectName(QStringLiteral("F_splxjf"));
    setWindowTitle(QStringLiteral("按商品类型积分"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = NewNumberBox(this, "Edit1", 2, QStringLiteral("0.00"));
    CheckBox1 = new QCheckBox(QStringLiteral("该商品类型下的类型都按此设置"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("商品类型："), this), 0, 0);
    grid->addWidget(Label2, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("会员消费该类商品时消费"), this), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元积一分"), this), 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({Button1, Button2}));

    auto* keys = new TKeyMap(this);
    // F5 and Enter both go through Button1, so they end in the same check as a click.
    keys->on(Qt::Key_F5, Button1).onEnter(Edit1, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_splxjf::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TF_splxjf::~TF_splxjf()
{
    // Cleared only if it still points here; a dialog created later may have taken the variable
    // over.
    if (F_splxjf == this) F_splxjf = nullptr;
}

void TF_splxjf::ShowClass(const QString& name, engine::Money rate)
{
    Label2->setText(name);
    Edit1->setText(QString::fromStdString(rate.toString(2)));
}

void TF_splxjf::Save()
{
    // An empty box counts as a rate of 0 instead of stopping the save.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    // rate_ is filled before accept() closes the dialog; a number that cannot be read leaves it
    // open.
    if (ReadMoney(Edit1, rate_)) accept();
}
