/*
 * Moves a member to a new card number through a small dialog. SetMember shows the member and keeps
 * the old number in oldId_; Save checks the typed number and sends both numbers to the server in
 * one call. The dialog is accepted only after that call succeeds, and NewId stays empty until
 * then. SetMember has to run before Save, because oldId_ is what tells the server which card is
 * being replaced.
 */
#include "backoffice/members/f_m_change.h"

#include "common/core/public_globals.h"
#include "common/members/member_info_group.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_M_Change* F_M_Change = nullptr;

TF_M_Change::TF_M_Change(QWidget* parent) : QDialog(parent)
{
    F_M_Change = this;
    setObjectName(QStringLiteral("F_M_Change"));
    setWindowTitle(QStringLiteral("会员换卡"));
    QGroupBox* member = NewMemberInfoGroup(this, {{"会员卡号：", "Label_hykh", &Label_hykh},
                                                  {"会员姓名：", "Label_hymc", &Label_hymc},
                                                  {"卡内余额：", "Label_knje", &Label_knje},
                                                  {"会员积分：", "Label_jf", &Label_jf}});
    Label_yhkh = new QLabel(this);
    Label_yhkh->setObjectName(QStringLiteral("Label_yhkh"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(250);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* card = new QGridLayout;
    card->addWidget(new QLabel(QStringLiteral("原卡号："), this), 0, 0);
    card->addWidget(Label_yhkh, 0, 1);
    auto* newLabel = new QLabel(QStringLiteral("新卡号："), this);
    newLabel->setBuddy(Edit1);
    card->addWidget(newLabel, 1, 0);
    card->addWidget(Edit1, 1, 1);
    auto* remarkLabel = new QLabel(QStringLiteral("备  注："), this);
    remarkLabel->setBuddy(Edit2);
    card->addWidget(remarkLabel, 2, 0);
    card->addWidget(Edit2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(member);
    layout->addLayout(card);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_M_Change::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the number box moves on to the remark, and Enter there presses the confirm button,
    // so keyboard and mouse both end in Save.
    keys->onEnter(Edit1, [this] { Edit2->setFocus(); }).onEnter(Edit2, Button1);
}

TF_M_Change::~TF_M_Change()
{
    // If a second dialog was built meanwhile, the pointer belongs to that one and must survive the
    // end of this one.
    if (F_M_Change == this) F_M_Change = nullptr;
}

void TF_M_Change::SetMember(const QString& id, const QString& name, engine::Money balance, int points)
{
    oldId_ = id;
    Label_hykh->setText(id);
    Label_hymc->setText(name);
    Label_knje->setText(QString::fromStdString(balance.toString(2)) + QStringLiteral("元"));
    Label_jf->setText(QString::number(points) + QStringLiteral("分"));
    Label_yhkh->setText(id);
    Edit1->setFocus();
}

void TF_M_Change::Save()
{
    // Blanks around the number are cut before the check, so a box holding only spaces counts as
    // empty and nothing is sent.
    const QString newId = Edit1->text().trimmed();
    if (newId.isEmpty()) {
        InfoBox(QStringLiteral("更换的新卡号不能为空！"));
        Edit1->setFocus();
        return;
    }
    const QString remark = Edit2->text().trimmed();
    // On failure the dialog stays open with both boxes untouched and newId_ unset, so the user can
    // correct the number and try again.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_Hyhk(Client_Database, message, newId, oldId_, U_Name, remark);
        }))
        return;
    newId_ = newId;
    accept();
}
