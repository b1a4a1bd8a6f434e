/*
 * Runs the checkout of one sale: jz() reads the total and the member from the sales screen, Start
 * proposes a split, and the window stays open until a payment is accepted or the cashier cancels.
 * Typing in a non-cash payment field recomputes the cash through PaymentChanged, while
 * RecomputeFigures only refreshes the large figures. Confirm closes the window for a counter
 * payment and OtherPayment for the other kinds, both after CheckCheckout. Record must be read
 * after that and while the window still exists, since it takes its figures from the fields. The
 * two QR callbacks are shared by all windows of the process.
 */
#include "pos/checkout/f_jz.h"
#include "common/core/text_conversions.h"

#include "common/core/public_globals.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/checkout/f_qtfk.h"
#include "pos/sale/form1.h"
#include "pos/till_globals.h"
#include "pos/checkout/till_sale_save.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using engine::Money;

// The checkout window now open, or null; set and cleared by the window itself.
TF_jz* F_jz = nullptr;

namespace {

TQrPayment qrPayment;
TQrOtherPaymentCheck qrOtherPaymentCheck;


// The modifier tells the confirming key from a "+" typed as the sign of an amount.
bool IsKeypadPlus(const QKeyEvent& key) { return key.key() == Qt::Key_Plus && (key.modifiers() & Qt::KeypadModifier); }

TIniFile Setup() { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))); }

QLabel* Figure(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("0.00"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(180);
    QFont font = label->font();
    font.setPointSize(22);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    return label;
}

} // namespace

void SetQrPayment(TQrPayment payment) { qrPayment = std::move(payment); }
void SetQrOtherPaymentCheck(TQrOtherPaymentCheck check) { qrOtherPaymentCheck = std::move(check); }

// Backspace, keys without text and control characters pass, so that editing and shortcuts keep
// working. With "34" selected in "12.34", a typed 5 is judged against "12." at caret 3 and kept;
// against the full text it would be a third decimal and be dropped.
bool TillMoneyKeyRefused(const QLineEdit& box, const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Backspace || key.text().isEmpty() || !key.text().at(0).isPrint()) return false;
    QString text = box.text();
    int caret = box.cursorPosition();
    if (box.hasSelectedText()) {
        caret = box.selectionStart();
        text.remove(caret, box.selectedText().size());
    }
    return !MoneyKeyAllowed(text, caret, key.text().at(0));
}

TF_jz::TF_jz(QWidget* parent) : QDialog(parent)
{
    F_jz = this;
    setObjectName("F_jz");
    setWindowTitle(QStringLiteral("结帐窗口(结账快捷键：F5或小键盘+)"));
    BuildControls();
    BuildKeys();

    CheckBox1->setChecked(Setup().ReadBool("F_jz", "CheckBox1", false));
    // clicked fires for the user's clicks and not for setChecked, so loading the setting above
    // does not write it back.
    connect(CheckBox1, &QCheckBox::clicked, this, [](bool on) { Setup().WriteBool("F_jz", "CheckBox1", on); });
    Button_zfb->setEnabled(Setup().ReadBool("DkPay", "Zfb", false));
    Button_wx->setEnabled(Setup().ReadBool("DkPay", "Wx", false));
    Fkfs_Zt = 0;
    Fkbz.clear();
    // Without this right the cashier can still reach the field but not type a discount.
    AdvEdit_yh->setReadOnly(!PosRight(6));
    setFixedSize(sizeHint());
}

TF_jz::~TF_jz()
{
    // Another window may have taken over the pointer since, and its entry must survive.
    if (F_jz == this) F_jz = nullptr;
}

QLineEdit* TF_jz::NewMoneyField(const char* name)
{
    auto* field = new QLineEdit(QStringLiteral("0.00"), this);
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(Qt::AlignRight);
    QFont font = field->font();
    font.setPointSize(14);
    field->setFont(font);
    // The window's eventFilter does the key filtering, the hints and the tidying on leaving; a
    // money field without it would accept any text.
    field->installEventFilter(this);
    return field;
}

void TF_jz::BuildControls()
{
    Label_ysje = Figure(this, "Label_ysje");
    Label_ssje = Figure(this, "Label_ssje");
    Label_yhje = Figure(this, "Label_yhje");
    Label_zlje = Figure(this, "Label_zlje");
    auto* figures = new QGridLayout;
    const std::pair<QString, QLabel*> shown[] = {{QStringLiteral("应收金额："), Label_ysje}, {QStringLiteral("实收金额："), Label_ssje},
                                                 {QStringLiteral("优惠金额："), Label_yhje}, {QStringLiteral("找零金额："), Label_zlje}};
    int row = 0;
    for (const auto& [caption, figure] : shown) {
        auto* label = new QLabel(caption, this);
        if (figure == Label_zlje) {
            // This caption is kept because RecomputeFigures rewords it for a refund.
            Label_zlsm = label;
            label->setObjectName("Label_zlsm");
        }
        QFont font = label->font();
        font.setPointSize(16);
        label->setFont(font);
        figures->addWidget(label, row, 0);
        figures->addWidget(figure, row++, 1);
    }

    auto* payment = new QGroupBox(QStringLiteral("付款方式"), this);
    payment->setObjectName("GroupBox_fk");
    AdvEdit_xj = NewMoneyField("AdvEdit_xj");
    AdvEdit_czk = NewMoneyField("AdvEdit_czk");
    AdvEdit_xyk = NewMoneyField("AdvEdit_xyk");
    AdvEdit_djq = NewMoneyField("AdvEdit_djq");
    AdvEdit_jf = NewMoneyField("AdvEdit_jf");
    AdvEdit_jf->setToolTip(QStringLiteral("直接输入消费金额，系统会扣除该会员相应的积分。"));
    AdvEdit_yh = NewMoneyField("AdvEdit_yh");
    auto* fields = new QGridLayout(payment);
    const std::pair<QString, QLineEdit*> captions[] = {
        {QStringLiteral("现金付款"), AdvEdit_xj},   {QStringLiteral("储值卡付款"), AdvEdit_czk}, {QStringLiteral("信用卡付款"), AdvEdit_xyk},
        {QStringLiteral("代金券付款"), AdvEdit_djq}, {QStringLiteral("积分付款"), AdvEdit_jf},    {QStringLiteral("优惠金额"), AdvEdit_yh}};
    row = 0;
    for (const auto& [caption, field] : captions) {
        auto* label = new QLabel(caption, payment);
        // Read by its own caption, not by the group's title.
        label->setBuddy(field);
        field->setAccessibleName(caption);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row++, 1);
        field->setParent(payment);
    }
    Label_ts = new QLabel(this);
    Label_ts->setObjectName("Label_ts");
    Label_ts->setStyleSheet(QStringLiteral("color: #0040a0;"));
    // Room for two lines, which the points hint needs.
    Label_ts->setMinimumHeight(2 * Label_ts->fontMetrics().height() + 4);
    Label_ts->setVisible(false);
    CheckBox1 = new QCheckBox(QStringLiteral("保存后打印小票"), this);
    CheckBox1->setObjectName("CheckBox1");
    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button1->setToolTip(QStringLiteral("快捷方式F5或小键盘+"));
    Button2 = NewButton(this, QStringLiteral("取消(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_jz::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    GroupBox_qt = new QGroupBox(QStringLiteral("其它支付"), this);
    GroupBox_qt->setObjectName("GroupBox_qt");
    Button_zfb = NewButton(GroupBox_qt, QStringLiteral("支付宝付(F6)"), "Button_zfb");
    Button_wx = NewButton(GroupBox_qt, QStringLiteral("微信支付(F7)"), "Button_wx");
    Button_qt1 = NewButton(GroupBox_qt, QStringLiteral("其它支付1(F8)"), "Button_qt1");
    Button_qt2 = NewButton(GroupBox_qt, QStringLiteral("其它支付2(F9)"), "Button_qt2");
    auto* others = new QHBoxLayout(GroupBox_qt);
    const std::pair<QPushButton*, TPayKind> kinds[] = {
        {Button_zfb, TPayKind::Alipay}, {Button_wx, TPayKind::WeChat}, {Button_qt1, TPayKind::Other1}, {Button_qt2, TPayKind::Other2}};
    for (const auto& [button, kind] : kinds) {
        others->addWidget(button);
        // The init-capture copies the kind into the lambda; a structured binding cannot be
        // captured by name in C++17, and the loop variable is gone when the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { OtherPayment(kind); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addWidget(payment);
    layout->addWidget(Label_ts);
    // The print box beside the buttons: the window stays within a screen of 600 pixels.
    auto* confirm = new QHBoxLayout;
    confirm->addWidget(CheckBox1);
    confirm->addStretch();
    confirm->addWidget(Button1);
    confirm->addWidget(Button2);
    layout->addLayout(confirm);
    layout->addWidget(GroupBox_qt);

    // textEdited reports typing and not setText, so code that fills one of these fields must call
    // PaymentChanged itself, as Start does.
    for (QLineEdit* field : {AdvEdit_czk, AdvEdit_xyk, AdvEdit_djq, AdvEdit_jf})
        connect(field, &QLineEdit::textEdited, this, &TF_jz::PaymentChanged); // a rewrite on leaving keeps the cash
    // textChanged also reports setText, so the figures follow when PaymentChanged rewrites the
    // cash. A typed discount leaves the cash as it is and shows up as change: 80 due, 80 in cash
    // and a discount of 5 gives 5.
    for (QLineEdit* field : {AdvEdit_xj, AdvEdit_yh}) connect(field, &QLineEdit::textChanged, this, &TF_jz::RecomputeFigures);
    setTabOrder(AdvEdit_xj, AdvEdit_czk);
    setTabOrder(AdvEdit_czk, AdvEdit_xyk);
    setTabOrder(AdvEdit_xyk, AdvEdit_djq);
    setTabOrder(AdvEdit_djq, AdvEdit_jf);
    setTabOrder(AdvEdit_jf, AdvEdit_yh);
    setTabOrder(AdvEdit_yh, CheckBox1);
    setTabOrder(CheckBox1, Button1);
}

void TF_jz::BuildKeys()
{
    auto* keys = new TKeyMap(this);
    // The keypad's "+" confirms too; the key map does not tell it from the "+" typed as a sign, so the
    // fields and the window see it themselves (eventFilter, keyPressEvent).
    keys->on(Qt::Key_F5, [this] { Confirm(); })
        .on(Qt::Key_F6, Button_zfb)
        .on(Qt::Key_F7, Button_wx)
        .on(Qt::Key_F8, Button_qt1)
        .on(Qt::Key_F9, Button_qt2);
    const QList<QLineEdit*> fields = Fields();
    for (int i = 0; i < fields.size(); ++i) {
        QLineEdit* field = fields[i];
        // The last field is left out here because Enter there goes on to the confirm button.
        if (i + 1 < fields.size()) keys->onEnter(field, [this, field] { MoveField(field, 1); });
    }
    keys->onEnter(AdvEdit_yh, [this] { Button1->setFocus(); });
    // When the focus is not in a line edit the cast yields null, which MoveField ignores.
    keys->on(Qt::Key_Up, [this] { MoveField(qobject_cast<QLineEdit*>(focusWidget()), -1); });
    keys->on(Qt::Key_Down, [this] { MoveField(qobject_cast<QLineEdit*>(focusWidget()), 1); });
}

// The order is that of the screen, and Enter and the arrow keys follow it. The event filter also
// uses the list to recognise its fields.
QList<QLineEdit*> TF_jz::Fields() const { return {AdvEdit_xj, AdvEdit_czk, AdvEdit_xyk, AdvEdit_djq, AdvEdit_jf, AdvEdit_yh}; }

void TF_jz::MoveField(QLineEdit* from, int step)
{
    const QList<QLineEdit*> fields = Fields();
    int at = fields.indexOf(from);
    if (at < 0) return;
    // Disabled fields are skipped: without a member, Enter in the cash field lands on the bank
    // card. Past either end the focus stays where it is.
    for (at += step; at >= 0 && at < fields.size(); at += step) {
        if (fields[at]->isEnabled()) {
            fields[at]->setFocus();
            fields[at]->selectAll();
            return;
        }
    }
}

// Call it once the window is built and before it is shown. The amounts are set before any field,
// because changing the cash text already triggers RecomputeFigures, which reads ssje.
void TF_jz::Start(Money due, bool member, Money memberBalance, int memberPoints)
{
    member_ = member;
    knje_ = memberBalance;
    hyjf_ = memberPoints;
    ysje = due;
    ssje = RoundDue(due, POSws, POSws_zt);
    // Negative when the rounding went up: 80.06 due, rounded to 80.10, gives -0.04.
    yhje = ysje - ssje;
    Label_ysje->setText(Money2(ysje));
    AdvEdit_xj->setText(Money2(ssje));
    // Needed although the cash field triggers it too: setting a text equal to the old one, such as
    // "0.00", sends no signal.
    RecomputeFigures();
    // Stored value only with a member: a balance to pay from, or a refund onto the card.
    AdvEdit_czk->setEnabled(member && (knje_ > Money() || ysje < Money()));
    if (member && ssje > Money()) {
        // The card pays as much as it holds and cash the rest: a balance of 50 against 80 due
        // proposes 50 by card and 30 in cash.
        AdvEdit_czk->setText(Money2(knje_ >= ssje ? ssje : knje_));
        PaymentChanged();
    }
    // With no points-per-yuan rate, points have no money value to pay with.
    AdvEdit_jf->setEnabled(member && xfjf != 0);
    AdvEdit_xj->setFocus();
    AdvEdit_xj->selectAll();
}

// A snapshot of the fields as they read now. ssje is the rounded amount due before the typed
// discount; BuildCheckoutRecord takes the discount off.
TCheckoutEntry TF_jz::Entry() const
{
    TCheckoutEntry e;
    e.ssje = ssje;
    e.cash = FieldMoney(AdvEdit_xj->text());
    e.storedValue = FieldMoney(AdvEdit_czk->text());
    e.bankCard = FieldMoney(AdvEdit_xyk->text());
    e.voucher = FieldMoney(AdvEdit_djq->text());
    e.points = FieldMoney(AdvEdit_jf->text());
    e.discount = FieldMoney(AdvEdit_yh->text());
    e.kind = static_cast<TPayKind>(Fkfs_Zt);
    e.member = member_;
    e.knje = knje_;
    e.hyjf = hyjf_;
    e.xfjf = xfjf;
    e.maxDiscount = u_yhje;
    return e;
}

void TF_jz::PaymentChanged()
{
    const TCheckoutEntry e = Entry();
    // Cash becomes whatever the other channels and the discount leave open, overwriting a cash
    // amount typed earlier. With 80 due, typing 30 by card sets it to 50.
    AdvEdit_xj->setText(Money2(ssje - e.storedValue - e.bankCard - e.voucher - e.discount - e.points));
    // If the cash already read 50.00, the line above sends no signal and the figures would keep
    // their old values.
    RecomputeFigures();
}

void TF_jz::RecomputeFigures()
{
    const TCheckoutEntry e = Entry();
    const Money others = e.storedValue + e.bankCard + e.voucher + e.discount + e.points;
    // The part cash must cover, not below 0. With 80 due, 30 by card and 100 in cash, 50 is needed
    // and 50 is change; with only 20 in cash the change reads -30, the amount still lacking.
    const Money needed = ssje - others > Money() ? ssje - others : Money();
    Label_ssje->setText(Money2(e.cash + e.storedValue + e.bankCard + e.voucher + e.points));
    // A refund hands cash back instead of taking it: the figure says how much, never a negative change.
    const bool refund = ssje < Money();
    Label_zlsm->setText(refund ? QStringLiteral("退还现金：") : QStringLiteral("找零金额："));
    Label_zlje->setText(Money2(refund ? (e.cash < Money() ? -e.cash : Money()) : e.cash - needed));
    Label_yhje->setText(Money2(e.discount + yhje));
}

void TF_jz::FieldEntered(QLineEdit* field)
{
    QString hint;
    if (field == AdvEdit_czk) {
        hint = QStringLiteral("该会员卡内余额为：") + Money2(knje_) + QStringLiteral("元");
    } else if (field == AdvEdit_jf) {
        // 250 points at 100 a yuan are worth 2.5 yuan; the test avoids dividing by a zero rate.
        const Money worth = xfjf != 0 ? Money::fromDouble(static_cast<double>(hyjf_) / xfjf) : Money();
        hint = QStringLiteral("该会员剩余积分为：") + QString::number(hyjf_) + QStringLiteral("分") + QChar(13) + QString::number(xfjf) +
               QStringLiteral("积分抵一元；会员可抵") + Money2(worth) + QStringLiteral("元");
    } else if (field == AdvEdit_yh && U_Name != QStringLiteral("admin")) {
        hint = QStringLiteral("该操作员最高优惠金额为：") + Money2(u_yhje) + QStringLiteral("元");
    }
    Label_ts->setText(hint);
    // Fields without a hint leave the text empty, which hides the label.
    Label_ts->setVisible(!hint.isEmpty());
}

bool TF_jz::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !Fields().contains(field)) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tested before the money filter, which would let a "+" through at the start of an
        // unsigned amount. Returning true keeps the character out of the field.
        if (IsKeypadPlus(*key)) {
            Confirm();
            return true;
        }
        if (TillMoneyKeyRefused(*field, *key)) return true;
        break;
    }
    case QEvent::FocusIn: FieldEntered(field); break;
    case QEvent::FocusOut:
        // Brings the text into money form: "5" becomes "5.00" and a lone "-" becomes "0.00". Qt
        // delivers FocusOut before the next field's FocusIn, so hiding the hint here does not hide
        // the new one.
        field->setText(Money2(FieldMoney(field->text())));
        Label_ts->setVisible(false);
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles the key when the focus is outside the money fields. The rest must reach QDialog, which
// closes the window on Esc.
void TF_jz::keyPressEvent(QKeyEvent* event)
{
    if (IsKeypadPlus(*event)) Confirm();
    else QDialog::keyPressEvent(event);
}

void TF_jz::Focus(TCheckoutField field)
{
    QLineEdit* target = field == TCheckoutField::StoredValue ? AdvEdit_czk
                        : field == TCheckoutField::Points    ? AdvEdit_jf
                        : field == TCheckoutField::Discount  ? AdvEdit_yh
                                                             : AdvEdit_xj;
    target->setFocus();
    target->selectAll();
}

void TF_jz::Confirm()
{
    // A shortcut confirms with the cursor still in a field; moving the focus ends that edit before
    // the amounts are read.
    Button1->setFocus();
    for (QLineEdit* field : Fields()) field->setText(Money2(FieldMoney(field->text())));
    // Fkfs_Zt is still 0 here, since another kind is stored only as the window closes, so the full
    // counter checks apply.
    if (auto problem = CheckCheckout(Entry())) {
        InfoBox(problem->text);
        Focus(problem->field);
        return;
    }
    // Asked last, once the split itself is in order.
    if (qrOtherPaymentCheck && !qrOtherPaymentCheck()) return;
    accept();
}

void TF_jz::OtherPayment(TPayKind kind)
{
    Fkbz.clear();
    TCheckoutEntry e = Entry();
    // The kind is set on the copy. Were Fkfs_Zt changed already, a cancelled QR payment would
    // leave it behind and a later Confirm would skip the counter checks.
    e.kind = kind;
    if (auto problem = CheckCheckout(e)) { // the discount limit holds for every payment kind
        InfoBox(problem->text);
        Focus(problem->field);
        return;
    }
    // The same sum the record gets as ssje: 80 due less a discount of 5 asks for 75.
    const Money amount = ssje - e.discount;
    QString remark;
    bool paid = false;
    if (kind == TPayKind::Alipay || kind == TPayKind::WeChat) {
        // The callback may change kind through its reference, so kind is stored only after the
        // call. Without a callback paid stays false and the window remains open.
        paid = qrPayment && qrPayment(kind, amount, remark);
    } else {
        if (qrOtherPaymentCheck && !qrOtherPaymentCheck()) return;
        TF_Qtfk dialog(kind == TPayKind::Other1 ? QStringLiteral("其它支付1") : QStringLiteral("其它支付2"), amount, this);
        paid = ShowModal(dialog) == QDialog::Accepted;
        remark = dialog.Remark();
    }
    if (!paid) return;
    Fkfs_Zt = static_cast<int>(kind);
    Fkbz = remark;
    accept();
}

TJZ TF_jz::Record() const
{
    // yhje passes as the rounding difference alone; the typed discount travels in the entry and is
    // added there.
    return BuildCheckoutRecord(Entry(), ysje, yhje, CheckBox1->isChecked(), Fkbz);
}

void jz(TForm1& form)
{
    if (form.CDS_Ls.IsEmpty()) return;
    form.ShowSaleNow(); // a scan of this turn of the event loop is in the total
    TF_jz window(&form);
    // The sale total is read from the screen's text, so ShowSaleNow has to come first. A non-empty
    // hyid means a member is chosen.
    window.Start(FieldMoney(form.Edit_Zje->text()), !form.hyid.isEmpty(), form.knje, form.hyjf);
    if (ShowModal(window) != QDialog::Accepted) return;
    // zl still holds the cash handed over at this point, not the change.
    const TJZ record = window.Record();
    if (Net_zt == kNetOnline) SaveXS(form, record);
    else if (Net_zt == kNetOffline) SaveXS_Client(form, record);
}
