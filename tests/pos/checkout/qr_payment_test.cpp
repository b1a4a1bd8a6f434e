// QR-code payments at the checkout against the local payment gateway started in the test: paid,
// refused, no answer then paid on query, record-only mode and an amount of 0; a checkout repeated after
// a failed posting takes no second payment; the order numbers; the payment settings.
#include "pos/sale_screen_fixture.h"
#include "support/dead_port.h"

#include "common/core/public_globals.h"
#include "common/core/scrambler.h"
#include "payment_gateway/gateway_service.h"
#include "pos/checkout/f_jz.h"
#include "pos/checkout/f_zfbfk.h"
#include "pos/checkout/qr_orders.h"
#include "pos/settings/f_pay_setup.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using payment_gateway::TPayMode;
using pos_testing::SaleScreenSession;

namespace {

class QrPayment : public SaleScreenSession {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        ASSERT_TRUE(gateway.Start());
        serverSql("insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
        U_Name = QStringLiteral("admin");
        Uses_ID = Chain_ID = QStringLiteral("01");
        u_yhje = engine::Money::fromUnits(50);
        POSws = 2;
        P_MinimumPrice_TS = false;
        addProduct({"P010", "学饮杯", "6901234567960", "", "个", "", 86.5, 0, 0});
        addProduct({"P000", "试用装", "6901234567000", "", "个", "", 0, 0, 0});
        addStock("P010", "主仓库", 10);
        addStock("P000", "主仓库", 10);
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        ini.WriteString("POS", "Till_ID", QStringLiteral("T9"));
        ini.WriteString("DkPay", "Gateway", QStringLiteral("127.0.0.1:%1").arg(gateway.Port()));
        ini.WriteBool("DkPay", "Zfb", true);
        ini.WriteBool("DkPay", "Wx", true);
    }
    void TearDown() override
    {
        P_MinimumPrice_TS = false;
        SaleScreenSession::TearDown();
    }
    // The gateway answers 400 ms after each request, past the till's 100 ms wait, and the till asks
    // about the order again at once.
    void AnswerAfterTheTillStopsWaiting()
    {
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        ini.WriteInteger("DkPay", "TimeoutMs", 100);
        ini.WriteInteger("DkPay", "QueryMs", 0);
        gateway.SetDelayMs(400);
    }
    // "=" opens the checkout; `key` (F6 Alipay, F7 WeChat Pay) opens the QR dialog the action works.
    void PayByQr(TScriptedUiHandler& ui, int key, std::function<void(TF_QrFk*)> action, bool checkoutStaysOpen = false)
    {
        ui.onDialog("F_jz", [&ui, key, action, checkoutStaysOpen](QDialog* d) {
            const char* name = key == Qt::Key_F7 ? "F_WxFk" : "F_ZfbFk";
            ui.onDialog(QString::fromLatin1(name), [action](QDialog* q) { action(static_cast<TF_QrFk*>(q)); });
            TF_jz* w = static_cast<TF_jz*>(d);
            EXPECT_TRUE((key == Qt::Key_F7 ? w->Button_wx : w->Button_zfb)->isEnabled()); // [DkPay] offers the kind
            QTest::keyClick(static_cast<TF_jz*>(d)->AdvEdit_xj, static_cast<Qt::Key>(key));
            if (checkoutStaysOpen) {
                EXPECT_TRUE(d->isVisible());
                QTest::keyClick(static_cast<TF_jz*>(d)->AdvEdit_xj, Qt::Key_Escape);
            }
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    }
    // The charge runs beside the dialog: until it is answered (the dialog closed, or ready for a new scan).
    static bool GatewayAnswered(TF_QrFk* q)
    {
        return WaitUntil([q] { return !q->isVisible() || q->Button1->isEnabled(); });
    }
    // F6 on the checkout asks about the sale's open order again, which the gateway now answers as paid.
    static void F6TakesThePaidOrder(TScriptedUiHandler& ui, TF_jz* w, const QString& order)
    {
        ui.onDialog("F_ZfbFk", [&ui, order](QDialog* dialog) {
            TF_QrFk* q = static_cast<TF_QrFk*>(dialog);
            EXPECT_EQ(q->Label_ddh->text(), order);
            ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付成功！"));
            EXPECT_TRUE(GatewayAnswered(q));
        });
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F6);
    }
    std::string PostedQr() { return serverScalar("select FK_Zfb || '|' || FK_Wx || '|' || Settlement || '|' || ZfbWx_ID from PJ_CK"); }

    payment_gateway::TPayGatewayService gateway{payment_gateway::TPayGatewayOptions{"127.0.0.1", 0, "", TPayMode::Pay, 0}};
};

struct TQrCase {
    const char* name;
    int key;               // F6 or F7
    TPayMode mode;
    bool recordOnly;
    const char* barcode;   // the product sold
    const char* message;   // after "保存", empty for none
    bool posted;
    int attempts;          // charge requests the gateway saw
};

class QrCases : public QrPayment, public ::testing::WithParamInterface<TQrCase> {};

TEST_P(QrCases, ChargeThroughTheGateway)
{
    const TQrCase& c = GetParam();
    gateway.SetMode(c.mode);
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool("DkPay", c.key == Qt::Key_F7 ? "Wxzf" : "Zfbzf", c.recordOnly);
    Scan(QString::fromLatin1(c.barcode));
    TScriptedUiHandler ui;
    QString order;
    PayByQr(
        ui, c.key,
        [&](TF_QrFk* q) {
            order = q->Label_ddh->text();
            EXPECT_TRUE(order.startsWith(c.key == Qt::Key_F7 ? QStringLiteral("WFK") : QStringLiteral("ZFK")));
            EXPECT_EQ(q->Edit1->isVisible(), !c.recordOnly);
            EXPECT_EQ(q->Label_ts->isVisible(), c.recordOnly);
            if (!c.recordOnly) TypeText(q->Edit1, QStringLiteral("281234567890"));
            if (*c.message) ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
            if (c.recordOnly) q->Button1->click();
            else QTest::keyClick(q->Edit1, Qt::Key_Return);
            EXPECT_TRUE(GatewayAnswered(q));
            if (!c.posted) {
                EXPECT_TRUE(q->isVisible()); // the cashier may scan again or leave
                QTest::keyClick(q->Edit1, Qt::Key_Escape);
            }
        },
        !c.posted);
    ASSERT_TRUE(ui.done());
    const auto orders = gateway.Orders();
    EXPECT_EQ(static_cast<int>(orders.size()), c.attempts > 0 ? 1 : 0);
    if (c.attempts > 0) {
        ASSERT_EQ(orders.count(order.toStdString()), 1u);
        EXPECT_EQ(orders.at(order.toStdString()).attempts, c.attempts);
        EXPECT_EQ(orders.at(order.toStdString()).paid, c.posted);
    }
    if (!c.posted) {
        EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "0");
        EXPECT_EQ(form->CDS_Ls.RecordCount(), 1);
        return;
    }
    const bool wechat = c.key == Qt::Key_F7;
    const std::string amount = std::string(c.barcode) == "6901234567000" ? "0.0" : "86.5";
    EXPECT_EQ(PostedQr(), (wechat ? "0.0|" + amount + "|微信|" : amount + "|0.0|支付宝|") + order.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Gateway, QrCases,
    ::testing::Values(TQrCase{"AlipayPaid", Qt::Key_F6, TPayMode::Pay, false, "6901234567960", "支付成功！", true, 1},
                      TQrCase{"WeChatPaid", Qt::Key_F7, TPayMode::Pay, false, "6901234567960", "支付成功！", true, 1},
                      TQrCase{"RefusedStaysInTheDialog", Qt::Key_F6, TPayMode::Refuse, false, "6901234567960", "支付失败！\r用户余额不足", false, 1},
                      TQrCase{"NoAnswerThenPaidOnQuery", Qt::Key_F6, TPayMode::Drop, false, "6901234567960", "支付成功！", true, 1},
                      TQrCase{"RecordOnlyChargesNothing", Qt::Key_F7, TPayMode::Pay, true, "6901234567960", "", true, 0},
                      TQrCase{"AmountZeroChargesNothing", Qt::Key_F6, TPayMode::Pay, false, "6901234567000", "", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The posting fails after the customer paid (the cashier declines the minimum-price question); the
// checkout again asks the gateway about the paid order and takes no second payment.
TEST_F(QrPayment, ARetryAfterAFailedPostingChargesOnce)
{
    serverSql("update PartBasic set P_MinimumPrice = 100 where P_ID = 'P010'");
    P_MinimumPrice_TS = true;
    Scan(QStringLiteral("6901234567960"));
    TScriptedUiHandler ui;
    QString order;
    PayByQr(ui, Qt::Key_F6, [&](TF_QrFk* q) {
        order = q->Label_ddh->text();
        TypeText(q->Edit1, QStringLiteral("281234567890"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付成功！"));
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("下列商品销售价低于最低售价")).answer(QMessageBox::No);
        QTest::keyClick(q->Edit1, Qt::Key_Return);
        EXPECT_TRUE(GatewayAnswered(q));
    });
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "0");
    ASSERT_EQ(form->CDS_Ls.RecordCount(), 1);

    ui.onDialog("F_jz", [&](QDialog* d) {
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("本单已付款成功（订单号：%1），不再重复收款。").arg(order));
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("下列商品销售价低于最低售价")).answer(QMessageBox::Yes);
        QTest::keyClick(static_cast<TF_jz*>(d)->AdvEdit_xj, Qt::Key_F6);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    ASSERT_TRUE(ui.done());
    const auto orders = gateway.Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.begin()->second.attempts, 1);
    EXPECT_EQ(orders.begin()->second.charges, 1);
    EXPECT_EQ(PostedQr(), "86.5|0.0|支付宝|" + order.toStdString());
    EXPECT_FALSE(form->QrOrder.Open()); // the next sale starts without it
}

// --- answers that come late, or that are not about the order ----------------------------------------

// The gateway answers only after the till stopped waiting ([DkPay] TimeoutMs). The dialog never blocks:
// it says it is waiting, then that the result is unknown with the order number, and keeps asking. Esc,
// F6 again, F7, and the counter payment never charge or take anything else for the sale; once the
// gateway answers, the first order is found paid and the sale posts with it.
TEST_F(QrPayment, ALateAnswerIsShownAsUnknownAndChargesOnceHoweverTheCashierRetries)
{
    AnswerAfterTheTillStopsWaiting();
    Scan(QStringLiteral("6901234567960"));
    TScriptedUiHandler ui;
    QString order;
    const auto unknownShown = [&](TF_QrFk* q) {
        return WaitUntil([&order, q] { return q->Label_zt->isVisible() && q->Label_zt->text().contains(QStringLiteral("支付结果未知，正在查询…（订单号：") + order + QStringLiteral("）")); });
    };
    ui.onDialog("F_jz", [&](QDialog* d) {
        TF_jz* w = static_cast<TF_jz*>(d);
        ui.onDialog("F_ZfbFk", [&](QDialog* dialog) {
            TF_QrFk* q = static_cast<TF_QrFk*>(dialog);
            order = q->Label_ddh->text();
            TypeText(q->Edit1, QStringLiteral("281234567890"));
            QTest::keyClick(q->Edit1, Qt::Key_Return);
            EXPECT_TRUE(q->Label_zt->text().startsWith(QStringLiteral("正在支付，请稍候…"))); // at once: the window is not held up
            EXPECT_FALSE(q->Button1->isEnabled());
            EXPECT_TRUE(unknownShown(q));
            EXPECT_FALSE(q->Edit1->isEnabled()); // no new scan while the order's result is unknown
            QTest::keyClick(q, Qt::Key_Escape);
        });
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F6);
        EXPECT_TRUE(form->QrOrder.Open());
        for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F7}) { // either key asks about the open Alipay order
            ui.onDialog("F_ZfbFk", [&](QDialog* dialog) {
                TF_QrFk* q = static_cast<TF_QrFk*>(dialog);
                EXPECT_EQ(q->Label_ddh->text(), order);
                EXPECT_TRUE(unknownShown(q));
                EXPECT_FALSE(q->Button1->isEnabled());
                QTest::keyClick(q, Qt::Key_Escape);
            });
            QTest::keyClick(w->AdvEdit_xj, key);
        }
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("本单有一笔支付宝付款结果未知（订单号：") + order).answer(QMessageBox::No);
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());

        gateway.SetDelayMs(0);
        F6TakesThePaidOrder(ui, w, order);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    ASSERT_TRUE(ui.done());
    const auto orders = gateway.Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.begin()->first, order.toStdString());
    EXPECT_EQ(orders.begin()->second.attempts, 1);
    EXPECT_EQ(orders.begin()->second.charges, 1);
    EXPECT_EQ(PostedQr(), "86.5|0.0|支付宝|" + order.toStdString());
    EXPECT_FALSE(form->QrOrder.Open());
}

// Left while the gateway is still at work, the charge goes on: the counter payment waits for its
// answer, and the next F6 takes the order once it is paid.
TEST_F(QrPayment, ACounterPaymentWaitsForAChargeStillUnderWay)
{
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteInteger("DkPay", "QueryMs", 0);
    gateway.SetDelayMs(300);
    Scan(QStringLiteral("6901234567960"));
    TScriptedUiHandler ui;
    QString order;
    ui.onDialog("F_jz", [&](QDialog* d) {
        TF_jz* w = static_cast<TF_jz*>(d);
        ui.onDialog("F_ZfbFk", [&](QDialog* dialog) {
            TF_QrFk* q = static_cast<TF_QrFk*>(dialog);
            order = q->Label_ddh->text();
            TypeText(q->Edit1, QStringLiteral("281234567890"));
            QTest::keyClick(q->Edit1, Qt::Key_Return);
            EXPECT_TRUE(q->Label_zt->text().startsWith(QStringLiteral("正在支付，请稍候…")));
            QTest::keyClick(q, Qt::Key_Escape);
        });
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F6);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("本单的支付宝付款（订单号：%1）正在等待支付网关应答，请按F6查看。").arg(order));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(WaitUntil([this] { return !form->QrOrder.Charging(); }));
        F6TakesThePaidOrder(ui, w, order);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    ASSERT_TRUE(ui.done());
    const auto orders = gateway.Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.begin()->second.attempts, 1);
    EXPECT_EQ(PostedQr(), "86.5|0.0|支付宝|" + order.toStdString());
}

// A sale with a QR order of unknown result is not held: the order would be lost with it.
TEST_F(QrPayment, ASaleWithAnOpenOrderIsNotHeld)
{
    AnswerAfterTheTillStopsWaiting();
    Scan(QStringLiteral("6901234567960"));
    TScriptedUiHandler ui;
    QString order;
    PayByQr(
        ui, Qt::Key_F6,
        [&](TF_QrFk* q) {
            order = q->Label_ddh->text();
            TypeText(q->Edit1, QStringLiteral("281234567890"));
            QTest::keyClick(q->Edit1, Qt::Key_Return);
            EXPECT_TRUE(WaitUntil([q] { return q->Label_zt->text().contains(QStringLiteral("支付结果未知")); }));
            QTest::keyClick(q, Qt::Key_Escape);
        },
        true);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("本单有一笔扫码付款（订单号：%1）结果未知，不能挂单，请先结账！").arg(order));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->CDS_Ls.RecordCount(), 1);
    EXPECT_EQ(serverScalar("select count(*) from TempSheet"), "0");
    EXPECT_TRUE(form->QrOrder.Open());
}

// A late refusal: unknown at first; once the gateway says the order is not paid, the dialog says so and
// the next scan is a new order, which pays.
TEST_F(QrPayment, AnOrderFoundNotPaidGivesTheNextScanANewOrder)
{
    gateway.SetMode(TPayMode::Refuse);
    AnswerAfterTheTillStopsWaiting();
    Scan(QStringLiteral("6901234567960"));
    TScriptedUiHandler ui;
    QString first, second;
    PayByQr(ui, Qt::Key_F7, [&](TF_QrFk* q) {
        first = q->Label_ddh->text();
        TypeText(q->Edit1, QStringLiteral("281234567890"));
        QTest::keyClick(q->Edit1, Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([q] { return q->Label_zt->text().contains(QStringLiteral("支付结果未知")); }));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付失败！\r订单未支付"));
        gateway.SetDelayMs(0);
        EXPECT_TRUE(GatewayAnswered(q));
        second = q->Label_ddh->text();
        EXPECT_NE(second, first);
        EXPECT_TRUE(q->Edit1->isEnabled());
        gateway.SetMode(TPayMode::Pay);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付成功！"));
        QTest::keyClick(q->Edit1, Qt::Key_Return);
        EXPECT_TRUE(GatewayAnswered(q));
    });
    ASSERT_TRUE(ui.done());
    const auto orders = gateway.Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_FALSE(orders.at(first.toStdString()).paid);
    EXPECT_EQ(orders.at(first.toStdString()).charges, 0);
    EXPECT_EQ(orders.at(second.toStdString()).charges, 1);
    EXPECT_EQ(PostedQr(), "0.0|86.5|微信|" + second.toStdString());
}

// A payment service whose "paid" names what the test says, for charge and query alike.
class QrAnswerNaming : public TQrPaymentService {
public:
    QrAnswerNaming(QString suffix, qint64 amountDelta, bool namesOrder, bool namesAmount)
        : suffix_(std::move(suffix)), delta_(amountDelta), order_(namesOrder), amount_(namesAmount) {}
    TQrAnswer Charge(const TQrCharge& charge) override { return Named(charge.orderNo, charge.amountFen); }
    TQrAnswer Query(TQrKind, const QString& orderNo) override { return Named(orderNo, 1000); }

private:
    TQrAnswer Named(const QString& orderNo, qint64 amountFen) const
    {
        TQrAnswer answer;
        answer.state = TQrState::Paid;
        answer.text = QStringLiteral("支付成功");
        if (order_) answer.orderNo = orderNo + suffix_;
        if (amount_) answer.amountFen = amountFen + delta_;
        return answer;
    }
    QString suffix_;
    qint64 delta_;
    bool order_, amount_;
};

struct TNamingCase {
    const char* name;
    const char* suffix;
    qint64 amountDelta;
    bool namesOrder, namesAmount;
    bool paid;
};

class QrAnswerNames : public QrPayment, public ::testing::WithParamInterface<TNamingCase> {
protected:
    void TearDown() override
    {
        SetQrPaymentServiceForTests(nullptr);
        QrPayment::TearDown();
    }
};

TEST_P(QrAnswerNames, APaidAnswerCountsOnlyWhenItNamesTheOrderAndTheAmount)
{
    const TNamingCase& c = GetParam();
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteInteger("DkPay", "QueryMs", 0);
    SetQrPaymentServiceForTests(std::make_unique<QrAnswerNaming>(QString::fromLatin1(c.suffix), c.amountDelta, c.namesOrder, c.namesAmount));
    TScriptedUiHandler ui;
    TF_ZfbFk dialog(form.get());
    dialog.ssje = engine::Money::fromUnits(10);
    dialog.show();
    TypeText(dialog.Edit1, QStringLiteral("281234567890"));
    if (c.paid) ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付成功！"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    if (c.paid) {
        EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
        EXPECT_TRUE(WaitUntil([&] { return dialog.Label_zt->text().contains(QStringLiteral("支付网关的应答与本订单不符")); }));
        EXPECT_TRUE(dialog.isVisible()); // still unknown: asked about again, never taken as paid
        EXPECT_FALSE(dialog.Button1->isEnabled());
    }
    EXPECT_TRUE(ui.done());
}

INSTANTIATE_TEST_SUITE_P(Gateway, QrAnswerNames,
                         ::testing::Values(TNamingCase{"OrderAndAmount", "", 0, true, true, true},
                                           TNamingCase{"AnotherOrder", "9", 0, true, true, false},
                                           TNamingCase{"AnotherAmount", "", -1, true, true, false},
                                           TNamingCase{"NoOrder", "", 0, false, true, false},
                                           TNamingCase{"NoAmount", "", 0, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QrPayment, OrderNumbersCarryTheTillAndDifferWithinOneSecond)
{
    const QDateTime at(QDate(2026, 12, 16), QTime(10, 0, 0));
    const QString first = QrOrderNo(QStringLiteral("ZFK"), at), second = QrOrderNo(QStringLiteral("ZFK"), at);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(QStringLiteral("ZFK20261216100000-T9-"))) << first.toStdString();
    EXPECT_LE(first.size(), 50); // what ZfbWx_ID keeps
}

TEST_F(QrPayment, AnAmountBelowZeroIsRefusedWithoutACharge)
{
    TScriptedUiHandler ui;
    TF_ZfbFk dialog(form.get());
    dialog.ssje = engine::Money::fromDouble(-5);
    dialog.show();
    TypeText(dialog.Edit1, QStringLiteral("281234567890"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("付款金额小于0，不能扫码收款！"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(gateway.Orders().empty());
}

TEST_F(QrPayment, AGatewayThatCannotBeReachedFailsTheChargeAndSaysWhy)
{
    testing_support::DeadPort dead;
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("DkPay", "Gateway", QStringLiteral("127.0.0.1:%1").arg(dead.port()));
    TScriptedUiHandler ui;
    TF_ZfbFk dialog(form.get());
    dialog.ssje = engine::Money::fromUnits(10);
    dialog.show();
    TypeText(dialog.Edit1, QStringLiteral("281234567890"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付失败！\r支付网关没有应答"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return ui.done(); }));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(QrPayment, AnEmptyCodeIsRefused)
{
    TScriptedUiHandler ui;
    TF_WxFk dialog(form.get());
    dialog.ssje = engine::Money::fromUnits(10);
    dialog.show();
    EXPECT_TRUE(dialog.Label_je->text().endsWith(QStringLiteral("元")));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("付款码不能为空！"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(dialog.isVisible());
}

// --- the payment settings -------------------------------------------------------------------------------

TEST_F(QrPayment, TheMerchantSettingsAreStoredScrambledAndTheKeyFileForTheOwnerOnly)
{
    const QString key = QString::fromStdString(programFolder.str()) + QStringLiteral("/merchant.pem");
    QFile pem(key);
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write("-----BEGIN PRIVATE KEY-----\n");
    pem.close();
    TScriptedUiHandler ui;
    {
        TF_PaySetup setup;
        setup.show();
        setup.Alipay.fields[0]->setText(QStringLiteral("2021000117600001"));
        setup.Alipay.fields[2]->setText(key);
        setup.WeChat.fields[0]->setText(QStringLiteral("wx8888888888888888"));
        setup.WeChat.fields[2]->setText(QStringLiteral("1900000109"));
        setup.WeChat.fields[3]->setText(QStringLiteral("192006250b4c09247ec02edce69f6a2d"));
        EXPECT_EQ(setup.WeChat.fields[3]->echoMode(), QLineEdit::Password);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
        setup.Button1->click();
    }
    ASSERT_TRUE(ui.done());
    const QString ini = [&] {
        QFile f(ProgramFile(QStringLiteral("SysSetup.ini")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }();
    for (const char* secret : {"2021000117600001", "wx8888888888888888", "1900000109", "192006250b4c09247ec02edce69f6a2d"})
        EXPECT_FALSE(ini.contains(QString::fromLatin1(secret))) << secret;
    TIniFile settings(ProgramFile(QStringLiteral("SysSetup.ini")));
    EXPECT_EQ(UnscramblePaySetting(settings.ReadString("DkPay", "Wx_KEYID")), QStringLiteral("192006250b4c09247ec02edce69f6a2d"));
    EXPECT_EQ(settings.ReadString("DkPay", "Zfb_subject"), QStringLiteral("澜岳软件消费"));
    const QFileInfo copy(ProgramFile(QStringLiteral("rsa_private_key.pem")));
    ASSERT_TRUE(copy.exists());
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    TF_PaySetup again; // the values come back unscrambled
    EXPECT_EQ(again.Alipay.fields[0]->text(), QStringLiteral("2021000117600001"));
    EXPECT_EQ(again.WeChat.fields[2]->text(), QStringLiteral("1900000109"));
}

TEST_F(QrPayment, AnEmptyApplicationIdIsRefusedOnItsPageAndNothingIsSaved)
{
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool("DkPay", "Zfb", false);
    TScriptedUiHandler ui;
    TF_PaySetup setup;
    setup.show();
    setup.PageControl1->setCurrentIndex(2);
    setup.Alipay.on->setChecked(true);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付宝App ID不能为空！"));
    setup.Button1->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(setup.PageControl1->currentIndex(), 0);
    EXPECT_FALSE(TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadBool("DkPay", "Zfb", false));
}

TEST_F(QrPayment, ATestChargeGoesThroughTheGatewayAsAdmin)
{
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteBool("DkPay", "Zfbzf", true); // no merchant fields to check
    ini.WriteBool("DkPay", "WxZf", true);
    TScriptedUiHandler ui;
    TF_PaySetup setup;
    setup.show();
    TypeText(setup.Alipay.testCode, QStringLiteral("281234567890"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("支付成功！"));
    QTest::keyClick(setup.Alipay.testCode, Qt::Key_Return);
    EXPECT_TRUE(ui.done());
    const auto orders = gateway.Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(orders.begin()->first).startsWith(QStringLiteral("FB")));
    EXPECT_EQ(orders.begin()->second.operatorName, "admin");
    EXPECT_EQ(orders.begin()->second.amountFen, 1);
}

} // namespace
