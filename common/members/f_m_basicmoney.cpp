/*
 * Asks how much money was received and into which account, and gives the answer back through
 * Received() and Account(). The constructor makes the widgets, loads the accounts and connects the
 * buttons; SetMember then shows the member and proposes the balance as the amount received.
 * Confirm accepts the dialog only when an account is chosen and the amount can be read, so the
 * results count only after acceptance.
 */
#include "common/members/f_m_basicmoney.h"

#include "common/lists/combo_fillers.h"
#include "common/members/member_info_group.h"
#include "common/members/remembered_choices.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_M_BasicMoney* F_M_BasicMoney = nullptr;

TF_M_BasicMoney::TF_M_BasicMoney(QWidget* parent) : QDialog(parent)
{
    F_M_BasicMoney = this;
    setObjectName(QStringLiteral("F_M_BasicMoney"));
    setWindowTitle(QStringLiteral("收费确认"));

    QGroupBox* member = NewMemberInfoGroup(this, {{"会员编号：", "Label_hyid", &Label_hyid},
                                                  {"会员姓名：", "Label_hymc", &Label_hymc},
                                                  {"会员类型：", "Label_hylx", &Label_hylx},
                                                  {"存入金额：", "Label_crje", &Label_crje}});

    RzGroupBox2 = new QGroupBox(this);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    Edit1 = NewNumberBox(RzGroupBox2, "Edit1", 2, QStringLiteral("0.00"));
    AdvComboBox1 = new QComboBox(RzGroupBox2);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    auto* paymentGrid = new QGridLayout(RzGroupBox2);
    auto* amountLabel = new QLabel(QStringLiteral("实收金额："), RzGroupBox2);
    amountLabel->setBuddy(Edit1);
    auto* accountLabel = new QLabel(QStringLiteral("收款账户："), RzGroupBox2);
    accountLabel->setBuddy(AdvComboBox1);
    paymentGrid->addWidget(amountLabel, 0, 0);
    paymentGrid->addWidget(Edit1, 0, 1);
    paymentGrid->addWidget(accountLabel, 1, 0);
    paymentGrid->addWidget(AdvComboBox1, 1, 1);

    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(member);
    layout->addWidget(RzGroupBox2);
    layout->addLayout(ButtonRow({Button1, Button2}));

    // Load_Settlement requires a flag list, but only the names are used here, so owed is
    // discarded. The combo already has its items when RememberComboChoice gets it.
    QList<bool> owed;
    Load_Settlement(AdvComboBox1, owed, 1);
    RememberComboChoice(this, AdvComboBox1, QStringLiteral("AdvComboBox1"));

    connect(Button1, &QPushButton::clicked, this, &TF_M_BasicMoney::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
    // Each call links one pair, and together they lead from the amount to the account and on to
    // the confirm button.
    setTabOrder(Edit1, AdvComboBox1);
    setTabOrder(AdvComboBox1, Button1);
}

TF_M_BasicMoney::~TF_M_BasicMoney()
{
    // The global names the newest dialog. The test keeps an older one, destroyed later, from
    // clearing the pointer to its successor.
    if (F_M_BasicMoney == this) F_M_BasicMoney = nullptr;
}

void TF_M_BasicMoney::SetMember(const QString& id, const QString& name, const QString& type, engine::Money balance)
{
    // One text feeds the label, the title and the box, so the three agree: a balance of 50 appears
    // as 50.00 in each.
    const QString amount = QString::fromStdString(balance.toString(2));
    Label_hyid->setText(id);
    Label_hymc->setText(name);
    Label_hylx->setText(type);
    Label_crje->setText(amount + QStringLiteral("元"));
    RzGroupBox2->setTitle(QStringLiteral("实际存入") + amount + QStringLiteral("元，请输入实收金额和收款账户"));
    Edit1->setText(amount);
    Edit1->setFocus();
    // With the proposal selected, the first key typed replaces it.
    Edit1->selectAll();
}

QString TF_M_BasicMoney::Account() const { return AdvComboBox1->currentText(); }

void TF_M_BasicMoney::Confirm()
{
    if (AdvComboBox1->currentText().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请先选择收款帐户！"));
        AdvComboBox1->setFocus();
        return;
    }
    // received_ is filled before accept(), because the caller may read Received() as soon as the
    // dialog closes. If the amount cannot be read, the dialog stays open.
    if (!ReadMoney(Edit1, received_)) return;
    accept();
}
