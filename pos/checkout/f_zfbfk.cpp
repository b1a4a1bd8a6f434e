/*
 * Runs a QR-code payment as a small state machine driven by a timer. Save() hands the scanned code
 * to StartCharge(), Poll() looks whether the running call is done, and ChargeEnded() or
 * QueryEnded() sorts the answer into paid, not paid or unknown. The state is wait_ (the call being
 * waited for) together with unknown_ (the result is open). What must outlive the window is kept in
 * the TQrOrder behind order_, so UseOrder() has to come after ssje is set and before the dialog is
 * shown.
 */
#include "pos/checkout/f_zfbfk.h"

#include "common/core/public_globals.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/settings/ini_file.h"
#include "common/ui/messages.h"
#include "pos/checkout/qr_orders.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What tells the two dialogs apart.
struct TQrDialogKind {
    TQrKind kind;
    const char* objectName;
    const char* caption;
    const char* prefix;
    const char* notice;
    bool yuanAfterAmount;
};

// QrDialogKind() picks a row by position, so Alipay must stay first and WeChat second.
const TQrDialogKind kQrDialogKinds[] = {
    {TQrKind::Alipay, "F_ZfbFk", "支付宝付款", "ZFK", "未启动支付宝扫码功能，请直接保存。", false},
    {TQrKind::WeChat, "F_WxFk", "微信付款", "WFK", "未启动微信扫码功能，请直接保存。", true},
};

const TQrDialogKind& QrDialogKind(TQrKind kind) { return kQrDialogKinds[kind == TQrKind::WeChat ? 1 : 0]; }

constexpr int kPollMs = 50; // how often the window looks whether the gateway has answered

QString WithReason(const QString& text, const QString& reason) { return reason.isEmpty() ? text : text + QChar(13) + reason; }

} // namespace

TF_QrFk::TF_QrFk(TQrKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    const TQrDialogKind& k = QrDialogKind(kind);
    setObjectName(QString::fromLatin1(k.objectName));
    setWindowTitle(QString::fromUtf8(k.caption));
    orderNo_ = QrOrderNo(QString::fromLatin1(k.prefix));
    Label_ddh = new QLabel(orderNo_, this);
    Label_ddh->setObjectName("Label_ddh");
    Label_je = new QLabel(this);
    Label_je->setObjectName("Label_je");
    QFont big = Label_je->font();
    big.setPointSize(18);
    big.setBold(true);
    Label_je->setFont(big);
    Label_fkm = new QLabel(QStringLiteral("扫付款码："), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Label_fkm->setBuddy(Edit1);
    Label_ts = new QLabel(QString::fromUtf8(k.notice), this);
    Label_ts->setObjectName("Label_ts");
    Label_ts->setStyleSheet(QStringLiteral("color: #b00000;"));
    Label_ts->setVisible(false);
    Label_zt = new QLabel(this);
    Label_zt->setObjectName("Label_zt");
    Label_zt->setWordWrap(true);
    Label_zt->setStyleSheet(QStringLiteral("color: #0050a0;"));
    Label_zt->setVisible(false);
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &TF_QrFk::Poll);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_QrFk::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("订 单 号："), this), 0, 0);
    grid->addWidget(Label_ddh, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("付款金额："), this), 1, 0);
    grid->addWidget(Label_je, 1, 1);
    grid->addWidget(Label_fkm, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label_ts);
    layout->addWidget(Label_zt);
    layout->addLayout(ButtonRow({Button1, Button2}));
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, Button1);

    if (QrRecordOnly(kind)) {
        Label_ts->setVisible(true);
        Label_fkm->setVisible(false);
        Edit1->setVisible(false);
    }
}

void TF_QrFk::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Label_je->setText(QString::fromStdString(ssje.toString(2)) + (QrDialogKind(kind_).yuanAfterAmount ? QStringLiteral(" 元") : QString()));
    if (Edit1->isVisible() && Edit1->isEnabled()) Edit1->setFocus();
    // The timer is started here only when a result is still open, as after UseOrder(); a new
    // charge starts it in StartCharge(). The seconds shown then count from this opening, not from
    // the original charge.
    if (unknown_ || wait_ != TWait::None) {
        waited_.start();
        poll_->start();
    }
}

void TF_QrFk::UseOrder(TQrOrder& order)
{
    order_ = &order;
    if (!order.Open() || order.paid) return;
    // An order of this sale whose result is unknown: nothing is charged before the gateway has said
    // what became of it.
    orderNo_ = order.no;
    Label_ddh->setText(orderNo_);
    ssje = order.amount;
    ShowUnknown(QString());
    // A charge that ended while no dialog was open is not read here: wait_ stays None, and with
    // sinceQuery_ not yet started the first Poll() asks the gateway at once.
    if (order.Charging()) SetWaiting(TWait::Charge);
}

void TF_QrFk::Save()
{
    if (Label_ts->isVisible()) {
        accept();
        return;
    }
    if (unknown_ || wait_ != TWait::None) return; // the order's result comes first
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty()) {
        InfoBox(QStringLiteral("付款码不能为空！"));
        Edit1->setFocus();
        return;
    }
    // Nothing to charge: order_ stays untouched, and QrCheckout() recognises this case by the
    // order not being open.
    if (ssje == engine::Money()) {
        accept();
        return;
    }
    if (ssje < engine::Money()) {
        InfoBox(QStringLiteral("付款金额小于0，不能扫码收款！"));
        return;
    }
    StartCharge(code);
}

void TF_QrFk::StartCharge(const QString& code)
{
    TQrCharge charge;
    charge.kind = kind_;
    charge.payCode = code;
    charge.orderNo = orderNo_;
    charge.operatorName = U_Name;
    charge.amountFen = QrAmountFen(ssje);
    // The order is filled in before the call starts, so a window left at once with Esc still
    // leaves the number, kind and amount behind for a later question.
    order_->no = orderNo_;
    order_->kind = kind_;
    order_->amount = ssje;
    order_->paid = false;
    order_->charge = TQrCall::Charge(charge);
    SetWaiting(TWait::Charge);
    waited_.start();
    poll_->start();
}

void TF_QrFk::SetWaiting(TWait wait)
{
    wait_ = wait;
    // unknown_ keeps the inputs locked even between two queries, when wait_ is None. A caller that
    // wants them free must clear unknown_ first, as NotPaid() does.
    const bool idle = wait == TWait::None && !unknown_;
    Edit1->setEnabled(idle);
    Button1->setEnabled(idle);
    if (wait == TWait::Charge && !unknown_) {
        Label_zt->setText(QStringLiteral("正在支付，请稍候…"));
        Label_zt->setVisible(true);
    }
    if (idle) Label_zt->setVisible(false);
}

void TF_QrFk::Poll()
{
    const QString seconds = QStringLiteral("（已等待%1秒，按Esc可离开，订单不会丢失）").arg(waited_.elapsed() / 1000);
    if (wait_ == TWait::Charge) {
        if (order_->charge && order_->charge->Done()) {
            ChargeEnded(order_->charge->Answer());
            return;
        }
        if (!order_->charge) { // the charge has ended before this dialog was opened on its order
            SetWaiting(TWait::None);
            StartQuery();
            return;
        }
        Label_zt->setText((unknown_ ? QStringLiteral("支付结果未知，正在查询…（订单号：%1）").arg(orderNo_) : QStringLiteral("正在支付，请稍候…")) + seconds);
        return;
    }
    if (wait_ == TWait::Query) {
        if (query_->Done()) QueryEnded(query_->Answer());
        return;
    }
    // sinceQuery_ is invalid until the first query has ended, so the first question goes out
    // without a pause; later ones wait for the interval, counted from the previous answer and
    // checked on each tick.
    if (unknown_ && (!sinceQuery_.isValid() || sinceQuery_.elapsed() >= QrQueryIntervalMs())) StartQuery();
}

void TF_QrFk::ChargeEnded(const TQrAnswer& answer)
{
    // Poll() passes a copy of the answer that lives until this call returns, so dropping the call
    // object here does not take the answer away.
    order_->charge.reset();
    SetWaiting(TWait::None);
    if (PaidAnswerFor(answer, orderNo_, ssje)) {
        Paid();
        return;
    }
    // A refusal without an order number is taken as being about this charge, while QueryEnded()
    // insists on the number.
    if (answer.state == TQrState::Failed && (answer.orderNo.isEmpty() || answer.orderNo == orderNo_)) {
        NotPaid(answer.text, false); // the same number may be charged again: the gateway never pays it twice
        return;
    }
    ShowUnknown(answer.state == TQrState::Unknown ? answer.text : QStringLiteral("支付网关的应答与本订单不符"));
    StartQuery();
}

void TF_QrFk::StartQuery()
{
    query_ = TQrCall::Query(kind_, orderNo_);
    // wait_ is set directly rather than by SetWaiting(), because unknown_ already holds the inputs
    // locked.
    wait_ = TWait::Query;
}

void TF_QrFk::QueryEnded(const TQrAnswer& answer)
{
    wait_ = TWait::None;
    query_.reset();
    sinceQuery_.start();
    if (PaidAnswerFor(answer, orderNo_, ssje)) {
        Paid();
        return;
    }
    if (answer.state == TQrState::Failed && answer.orderNo == orderNo_) {
        NotPaid(answer.text, true); // the gateway says the order is not paid: a new scan is a new order
        return;
    }
    ShowUnknown(answer.state == TQrState::Unknown ? answer.text : QStringLiteral("支付网关的应答与本订单不符"));
}

void TF_QrFk::Paid()
{
    // The timer stops before the message box, so no further tick can act on the order while the
    // message is up. The paid mark is also set before it, so the sale's order is already settled
    // by then.
    poll_->stop();
    unknown_ = false;
    order_->paid = true;
    order_->charge.reset();
    InfoBox(QStringLiteral("支付成功！"));
    accept();
}

void TF_QrFk::NotPaid(const QString& text, bool newOrder)
{
    poll_->stop();
    unknown_ = false;
    // Clearing the order frees the sale for other payments; with newOrder false the dialog keeps
    // orderNo_, and a new scan is charged under the same number.
    order_->Clear();
    if (newOrder) {
        orderNo_ = QrOrderNo(QString::fromLatin1(QrDialogKind(kind_).prefix));
        Label_ddh->setText(orderNo_);
    }
    SetWaiting(TWait::None);
    InfoBox(WithReason(QStringLiteral("支付失败！"), text));
    Edit1->selectAll();
    Edit1->setFocus();
}

void TF_QrFk::ShowUnknown(const QString& why)
{
    unknown_ = true;
    unknownWhy_ = why;
    Label_zt->setText(WithReason(QStringLiteral("支付结果未知，正在查询…（订单号：%1）").arg(orderNo_), why));
    Label_zt->setVisible(true);
    SetWaiting(wait_);
}

TF_ZfbFk::TF_ZfbFk(QWidget* parent) : TF_QrFk(TQrKind::Alipay, parent) {}

TF_WxFk::TF_WxFk(QWidget* parent) : TF_QrFk(TQrKind::WeChat, parent) {}

// A negative setting counts as 0, which means a new question on the next tick after each answer.
int QrQueryIntervalMs() { return std::max(0, TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadInteger("DkPay", "QueryMs", 2000)); }
