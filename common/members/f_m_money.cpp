/*
 * Takes a member's top-up: the amount paid, a bonus, the receiving account and a remark. SetMember
 * sets the member and the document key; from then on edits to either amount refresh the total, and
 * finishing the paid amount looks up a bonus. Save checks the entries, asks for confirmation and
 * sends a one-row packet to hyxx_hycz. Only when that call succeeded does it print the receipt if
 * wanted, call SendFeeMessage and close.
 */
#include "common/members/f_m_money.h"

#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/members/member_fees.h"
#include "common/members/member_info_group.h"
#include "common/members/payment_controls.h"
#include "common/members/remembered_choices.h"
#include "common/net/server_gateway.h"
#include "common/print/print_records.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

TF_M_Money* F_M_Money = nullptr;

namespace {

QString TwoDecimals(engine::Money m) { return QString::fromStdString(m.toString(2)); }

// Text that is not an amount counts as 0, which suits a total shown while typing. Save goes
// through ReadMoney instead, so unreadable input stops it.
engine::Money Amount(const QLineEdit* box) { return MoneyIn(box).value_or(engine::Money()); }

// Packs one top-up into a data set of a single row. The operator and the branch come from the
// globals U_Name and Chain_ID, the rest from the caller.
engine::Packet TopUpPacket(const QString& memberId, engine::Money paid, engine::Money bonus, const QString& account, const QString& remark,
                           const QString& key)
{
    using engine::FieldType;
    TClientDataSet cds;
    // The member number and the account travel at the widths of their columns.
    cds.AddFieldDef(QStringLiteral("m_id"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("ssje"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("yhje"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("u_name"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("bz"), FieldType::String, 100);
    cds.AddFieldDef(QStringLiteral("fkfs"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Chain_ID"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("Print"), FieldType::Boolean);
    // QUuid::toString() writes 32 hex digits, 4 hyphens and 2 braces, 38 characters in all, so the
    // key fits into 40.
    cds.AddFieldDef(QStringLiteral("Doc_Key"), FieldType::String, 40);
    // The field definitions must be complete before the data set is created, and the row must be
    // posted before the packet is taken from it.
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("m_id")).SetAsString(memberId);
    cds.FieldByName(QStringLiteral("ssje")).SetAsMoney(paid);
    cds.FieldByName(QStringLiteral("yhje")).SetAsMoney(bonus);
    cds.FieldByName(QStringLiteral("u_name")).SetAsString(U_Name);
    cds.FieldByName(QStringLiteral("bz")).SetAsString(remark);
    cds.FieldByName(QStringLiteral("fkfs")).SetAsString(account);
    cds.FieldByName(QStringLiteral("Chain_ID")).SetAsString(Chain_ID);
    cds.FieldByName(QStringLiteral("Doc_Key")).SetAsString(key);
    cds.Post();
    return cds.data();
}

} // namespace

TF_M_Money::TF_M_Money(QWidget* parent) : QDialog(parent)
{
    F_M_Money = this;
    setObjectName(QStringLiteral("F_M_Money"));
    setWindowTitle(QStringLiteral("会员交费"));

    QGroupBox* member = NewMemberInfoGroup(this, {{"会员编号：", "Label_hyid", &Label_hyid},
                                                  {"会员姓名：", "Label_hymc", &Label_hymc},
                                                  {"会员类型：", "Label_hylx", &Label_hylx},
                                                  {"卡内金额：", "Label_knje", &Label_knje}});

    auto* payment = new QGroupBox(QStringLiteral("交费情况"), this);
    payment->setObjectName(QStringLiteral("RzGroupBox2"));
    Edit1 = NewNumberBox(payment, "Edit1", 2, QStringLiteral("0.00"));
    Edit2 = NewNumberBox(payment, "Edit2", 2, QStringLiteral("0.00"));
    Edit3 = NewNumberBox(payment, "Edit3", 2, QStringLiteral("0.00"));
    // The total is worked out by UpdateTotal, so the box takes no typing, and without a focus
    // policy neither Tab nor a click stops on it.
    Edit3->setReadOnly(true);
    Edit3->setFocusPolicy(Qt::NoFocus);
    const TPaymentControls controls = NewPaymentControls(this, payment, "AdvComboBox1", QStringLiteral("AdvComboBox1"));
    AdvComboBox1 = controls.account;
    SpeedButton1 = controls.addAccount;
    CheckBox1 = controls.print;
    Label_Print = controls.printSetup;
    Edit4 = new QLineEdit(payment);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    // The same length as the bz field in TopUpPacket, so a remark cannot outgrow its field.
    Edit4->setMaxLength(100);
    auto* paymentGrid = new QGridLayout(payment);
    const std::pair<const char*, QWidget*> paymentRows[] = {
        {"实收金额：", Edit1}, {"赠送金额：", Edit2}, {"实际存入：", Edit3}, {"收款账户：", AdvComboBox1}, {"交费备注：", Edit4}};
    int row = 0;
    for (const auto& [caption, box] : paymentRows) {
        auto* label = new QLabel(QString::fromUtf8(caption), payment);
        label->setBuddy(box);
        paymentGrid->addWidget(label, row, 0);
        paymentGrid->addWidget(box, row, 1);
        ++row;
    }
    // Rows count from 0 in the order of paymentRows: paid 0, bonus 1, total 2, account 3. The
    // button thus stands beside the account box, and a row inserted above it would require a new
    // number here.
    paymentGrid->addWidget(SpeedButton1, 3, 2);

    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(member);
    layout->addWidget(payment);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addWidget(Label_Print);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);

    RememberCheckBox(this, CheckBox1, QStringLiteral("CheckBox1"), false);

    // editingFinished comes with Enter or on leaving the box, so the bonus query does not run at
    // every keystroke. The total hangs on textChanged and so also follows values set by code, such
    // as a proposed bonus.
    connect(Edit1, &QLineEdit::editingFinished, this, &TF_M_Money::ProposeBonus);
    connect(Edit1, &QLineEdit::textChanged, this, &TF_M_Money::UpdateTotal);
    connect(Edit2, &QLineEdit::textChanged, this, &TF_M_Money::UpdateTotal);
    connect(Button1, &QPushButton::clicked, this, &TF_M_Money::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, AdvComboBox1);
    setTabOrder(AdvComboBox1, Edit4);
    setTabOrder(Edit4, Button1);
}

TF_M_Money::~TF_M_Money()
{
    // Cleared only while it still names this dialog, so destroying an older one leaves the pointer
    // to a newer one alone.
    if (F_M_Money == this) F_M_Money = nullptr;
}

void TF_M_Money::SetMember(const QString& id, const QString& name, const QString& type, engine::Money balance)
{
    // A new key is made for the first member and whenever the member changes; setting the same
    // member again keeps it. The comparison must come before memberId_ is overwritten, or a new
    // member would inherit the old key.
    if (docKey_.isEmpty() || id != memberId_) docKey_ = QUuid::createUuid().toString();
    memberId_ = id;
    Label_hyid->setText(id);
    Label_hymc->setText(name);
    Label_hylx->setText(type);
    Label_knje->setText(TwoDecimals(balance));
    Edit1->setFocus();
    Edit1->selectAll();
}

// 100 paid and 20 bonus show 120.00; while the bonus holds unreadable text, the total shows
// 100.00.
void TF_M_Money::UpdateTotal() { Edit3->setText(TwoDecimals(Amount(Edit1) + Amount(Edit2))); }

void TF_M_Money::ProposeBonus()
{
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    const auto paid = MoneyIn(Edit1);
    // Unreadable text ends the proposal without a message and leaves the bonus as it is; Save
    // deals with such input later.
    if (!paid) return;
    TClientDataSet bonus;
    // A failed query and an empty result both leave the bonus as typed. A row that was found
    // overwrites it, and the changed text makes UpdateTotal run.
    if (!Select_SQL(BonusLookupSql(*paid), bonus) || bonus.IsEmpty()) return;
    Edit2->setText(TwoDecimals(bonus.FieldByName(QStringLiteral("yhje")).AsMoney()));
}

void TF_M_Money::Save()
{
    if (memberId_.isEmpty()) {
        InfoBox(QStringLiteral("请先选择会员！"));
        return;
    }
    if (AdvComboBox1->currentText().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请先选择收款账户！"));
        AdvComboBox1->setFocus();
        return;
    }
    // Blank boxes become a visible 0, so the user confirms the same numbers that are sent.
    for (QLineEdit* box : {Edit1, Edit2})
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
    engine::Money paid, bonus;
    // The bonus is not read if the paid amount was refused. Both values must be set before the
    // question is put together from them.
    if (!ReadMoney(Edit1, paid) || !ReadMoney(Edit2, bonus)) return;
    const QString account = AdvComboBox1->currentText();
    const QString question = QStringLiteral("会员编号：") + memberId_ + QStringLiteral("\r实收金额：") + TwoDecimals(paid)
                             + QStringLiteral("\r优惠金额：") + TwoDecimals(bonus) + QStringLiteral("\r收款账户：") + account
                             + QStringLiteral("\r请确定以前的交费信息是否正确？");
    // Answering no returns to the open dialog with the entries and the key unchanged.
    if (!AskYesNo(question)) return;
    const OleVariant packet = OleVariant::ofPacket(TopUpPacket(memberId_, paid, bonus, account, Edit4->text(), docKey_));
    QString number;
    // A failed call also leaves the dialog open and docKey_ as it was, so pressing the button
    // again sends the same Doc_Key. The receipt and the message wait until after this point
    // because they report a completed top-up.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.hyxx_hycz(Client_Database, message, number, packet);
        }))
        return;
    if (CheckBox1->isChecked()) {
        // The receipt repeats the values that were sent, not a fresh reading of the amount boxes.
        TPrint_Hycz receipt;
        receipt.hykh = memberId_;
        receipt.hymc = Label_hymc->text();
        receipt.czje = paid;
        receipt.yhje = bonus;
        receipt.czy = U_Name;
        receipt.fkfs = account;
        receipt.bz = Edit4->text();
        PrintTopUpReceipt(receipt);
    }
    // Stands outside the print condition, so it runs whether or not a receipt was wanted.
    SendFeeMessage(memberId_, paid, bonus);
    accept();
}
