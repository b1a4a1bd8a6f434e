#include "pos/checkout/f_zfbfk.h"

#include "common/core/public_globals.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/checkout/qr_orders.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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

const TQrDialogKind kQrDialogKinds[] = {
    {TQrKind::Alipay, "F_ZfbFk", "支付宝付款", "ZFK", "未启动支付宝扫码功能，请直接保存。", false},
    {TQrKind::WeChat, "F_WxFk", "微信付款", "WFK", "未启动微信扫码功能，请直接保存。", true},
};

const TQrDialogKind& QrDialogKind(TQrKind kind) { return kQrDialogKinds[kind == TQrKind::WeChat ? 1 : 0]; }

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
    if (Edit1->isVisible()) Edit1->setFocus();
}

void TF_QrFk::Save()
{
    if (Label_ts->isVisible()) {
        accept();
        return;
    }
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty()) {
        InfoBox(QStringLiteral("付款码不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (ssje == engine::Money()) {
        accept();
        return;
    }
    if (ssje < engine::Money()) {
        InfoBox(QStringLiteral("付款金额小于0，不能扫码收款！"));
        return;
    }
    QString text;
    if (Charge(code, text)) {
        InfoBox(QStringLiteral("支付成功！"));
        accept();
        return;
    }
    InfoBox(text.isEmpty() ? QStringLiteral("支付失败！") : QStringLiteral("支付失败！") + QChar(13) + text);
    Edit1->selectAll();
    Edit1->setFocus();
}

bool TF_QrFk::Charge(const QString& code, QString& text)
{
    TCursorGuard cursor;
    TQrCharge charge;
    charge.kind = kind_;
    charge.payCode = code;
    charge.orderNo = orderNo_;
    charge.operatorName = U_Name;
    charge.amountFen = ssje.raw() / 100;
    TQrAnswer answer = QrPaymentService().Charge(charge);
    // No answer: the money may have been taken; the order's state decides.
    if (answer.state == TQrState::Unknown) answer = QrPaymentService().Query(kind_, orderNo_);
    text = answer.text;
    return answer.state == TQrState::Paid;
}

TF_ZfbFk::TF_ZfbFk(QWidget* parent) : TF_QrFk(TQrKind::Alipay, parent) {}

TF_WxFk::TF_WxFk(QWidget* parent) : TF_QrFk(TQrKind::WeChat, parent) {}
