// The checkout as a cashier works it: the sale scanned on the sales screen, "=" or the keypad's "/"
// opens the checkout window, the payment typed with the keys, F5 posts the sale online through the
// real server or offline into the till's local file. Both paths leave the same ledger rows; a failure
// in the middle leaves nothing; a checkout repeated with the same sale key gives one sale.
#include "pos/till_fixture.h"
#include "support/dead_port.h"

#include "common/core/public_globals.h"
#include "common/ui/controls.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"
#include "platform/raw_print/gbk_text.h"
#include "pos/checkout/f_jz.h"
#include "pos/checkout/f_qtfk.h"
#include "pos/sale/form1.h"
#include "pos/local/local_schema.h"
#include "pos/checkout/till_sale_save.h"

#include <QAccessible>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <set>

using engine::Money;
using pos_testing::TillSession;

namespace {

// The master tables the offline posting reads, as the download leaves them in the local file; the
// till's own tables (PJ_CK, StockChange, TempSheet) are the ones the file was delivered with.
const std::vector<std::string> kLocalTables = {"PartBasic", "Stock", "Member", "Member_Type", "Member_JF", "Part_Class", "WareBasic",
                                               "Part_Money", "Member_dzl"};

// Every test gets its own goods, stock, member and sales screen. The parameterized suites further
// down derive from this class to run the same checkout online and offline.
class Checkout : public TillSession {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, because everything in between works on the
        // session it provides.
        TillSession::SetUp();
        writeSettings(2);
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        // The one product with two barcodes: the second sells a 包 of 50 pieces at 120 instead of
        // the single 片 at 2.5, so scanning it must take 50 from stock.
        addProduct({"P002", "纸尿裤L码", "6901234567908", "6901234567915", "片", "包", 2.5, 120, 50});
        // The last value marks a service that is not kept in stock, and accordingly no stock is
        // added for it below. It has no barcode and is scanned by its product number.
        addProduct({"S001", "包装服务", "", "", "次", "", 5, 0, 0, 1});
        addProduct({"P005", "口水巾", "6901234567953", "", "条", "", 6, 0, 0});
        addProduct({"P010", "学饮杯", "6901234567960", "", "个", "", 86.5, 0, 0});
        addStock("P001", "主仓库", 10);
        addStock("P002", "主仓库", 500);
        addStock("P005", "主仓库", 0);
        addStock("P010", "主仓库", 10);
        // The figures are chosen to cross a boundary: spending starts at 900 and the first member
        // type ends at 1000, so the mixed sale of 131.80 moves the member to the next type. One
        // point is earned per 10 yuan, and 100 points pay for one yuan.
        serverSql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx) values ('普通会员', 1, 10, 0, 1000), ('银卡会员', 1, 10, 1000, 5000);"
                  "insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, zdsj, M_Tel) "
                  "values ('M1', '李娜', '普通会员', 5000, 30, 900, 1, '');"
                  "update Member_JF set jf_zt = 1, jfxf = 100;");
        serverSql("insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Posqx = QString(9, QLatin1Char('1'));
        // The operator's highest discount, which the refusal message quotes as 50.00元.
        u_yhje = Money::fromUnits(50);
        // Two places without cutting off keep the cents, so the amounts due in these tests equal
        // the plain sums of the lines.
        POSws = 2;
        POSws_zt = false;
        xfjf = 100;
        // The minimum-price question is off by default; the tests about low prices turn it on for
        // themselves.
        P_MinimumPrice_TS = false;
        // T9 comes back as the till's part of the numbers given offline, as in 01-T9-5001.
        TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("POS", "Till_ID", QStringLiteral("T9"));
        // The screen is built after the globals, the settings and the server's rows are in place,
        // so whatever it reads while being created already belongs to this test.
        form = std::make_unique<TForm1>();
        form->AdvComboBox_ck->addItems({QStringLiteral("主仓库")});
        form->AdvComboBox_ck->setCurrentIndex(0);
        form->resize(1024, 768);
        form->show();
        form->AdvEdit1->setFocus();
    }
    void TearDown() override
    {
        // The screen is destroyed before the session it works on is taken down.
        form.reset();
        TillSession::TearDown();
    }

    void Scan(const QString& text) { pos_testing::ScanCode(*form, text); }
    // A returned line as the return entry adds it: a negative quantity at the product's price.
    void AddReturnLine(const QString& product, const QString& unit, double price)
    {
        // Reaches a field of the current record by name; after Append() that is the new line.
        auto f = [this](const char* name) { return form->CDS_Ls.FieldByName(QString::fromLatin1(name)); };
        form->CDS_Ls.Append();
        f("P_id").SetAsString(product);
        f("p_name").SetAsString(QStringLiteral("退货"));
        f("T_P_Unit").SetAsString(unit);
        f("P_Unit").SetAsString(unit);
        f("dj").SetAsMoney(Money::fromDouble(price));
        f("zhj").SetAsMoney(Money::fromDouble(price));
        f("DZL").SetAsFloat(1);
        // Quantity and line total both have to be negative, while the two prices above stay
        // positive.
        f("sl").SetAsFloat(-1);
        f("zje").SetAsMoney(Money::fromDouble(-price));
        f("bz").SetAsString(QStringLiteral("退货"));
        form->CDS_Ls.Post();
    }
    // Fills the screen's member fields directly instead of going through a member search. The
    // values repeat the row of M1 written in SetUp, 30 of balance and 5000 points, and must stay
    // in step with it.
    void ChooseMember()
    {
        form->hyid = QStringLiteral("M1");
        form->hymc = QStringLiteral("李娜");
        form->hylx = QStringLiteral("普通会员");
        form->knje = Money::fromUnits(30);
        form->hyjf = 5000;
        form->jfje = Money::fromUnits(10);
    }
    // The mixed sale: a pack of 湿巾, a bag of 50 纸尿裤 (auxiliary unit), a service not kept in stock and a
    // returned 口水巾: 12.80 + 120.00 + 5.00 - 6.00 = 131.80.
    void EnterMixedSale()
    {
        Scan(QStringLiteral("6901234567892"));
        Scan(QStringLiteral("6901234567915"));
        Scan(QStringLiteral("S001"));
        AddReturnLine(QStringLiteral("P005"), QStringLiteral("条"), 6);
        ChooseMember();
        // A fatal check in a helper leaves only the helper: the calling test records the failure
        // but carries on.
        ASSERT_EQ(form->CDS_Ls.RecordCount(), 4);
        ASSERT_EQ(form->Edit_Zje->text(), QStringLiteral("131.80"));
    }

    // The cast is unchecked. It relies on the handler having been registered for the dialog named
    // F_jz.
    static TF_jz* Window(QDialog* d) { return static_cast<TF_jz*>(d); }
    // Selecting everything first makes the typed text replace the amount proposed in the field
    // instead of being added to it.
    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        TypeText(field, text);
    }
    // "=" on the sales screen; the action works the checkout window.
    void CheckOut(TScriptedUiHandler& ui, std::function<void(TF_jz*)> action)
    {
        // The handler has to be registered before the key is sent, because the window opens and is
        // worked while the key click is being handled. When CheckOut returns, the action has run
        // and the tests can look at the outcome at once.
        ui.onDialog("F_jz", [action](QDialog* d) { action(Window(d)); });
        QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    }

    // Copies the server's tables as they are at this moment. A change to the server's master data
    // reaches the offline side only if it is made before this call, or is repeated on the local
    // file.
    void PrepareLocalFile()
    {
        copyToLocal(kLocalTables);
        Update_Client_Database(dm->Local.Db());
    }

    // Held by pointer so that TearDown can destroy the screen before the base class finishes.
    std::unique_ptr<TForm1> form;
};

// --- the window -------------------------------------------------------------------------------------------

TEST_F(Checkout, CashOverTheAmountDueShowsTheChangeAndPostsTheSale)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    CheckOut(ui, [](TF_jz* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("结帐窗口(结账快捷键：F5或小键盘+)"));
        EXPECT_EQ(w->Label_ysje->text(), QStringLiteral("86.50"));
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("86.50"));
        EXPECT_FALSE(w->AdvEdit_czk->isEnabled()); // no member
        EXPECT_FALSE(w->AdvEdit_jf->isEnabled());
        // 100.00 given for 86.50 leaves 13.50. The window's own label shows the cash handed over,
        // while the sales screen afterwards shows the 86.50 that was kept.
        Type(w->AdvEdit_xj, QStringLiteral("100"));
        EXPECT_EQ(w->Label_zlje->text(), QStringLiteral("13.50"));
        EXPECT_EQ(w->Label_ssje->text(), QStringLiteral("100.00"));
        QDir().mkpath(QStringLiteral("/tmp/till3-shots"));
        // The picture is there to be looked at; no check depends on it.
        w->grab().save(QStringLiteral("/tmp/till3-shots/checkout_cash.png"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    // The first sale of the day on this server, hence the running number 0001.
    const std::string number = "LS" + engine::posting::PostingTime::now().day + "0001";
    EXPECT_EQ(form->Label_LastId->text(), QStringLiteral("单号：") + QString::fromStdString(number));
    EXPECT_EQ(form->Label_LastZje->text(), QStringLiteral("合计：86.50"));
    EXPECT_EQ(form->Label_LastSs->text(), QStringLiteral("实收：86.50"));
    EXPECT_EQ(form->Label_LastZl->text(), QStringLiteral("找零：13.50"));
    EXPECT_TRUE(form->CDS_Ls.IsEmpty());
    // What is stored as cash is the 86.50 due, not the 100 handed over.
    EXPECT_EQ(serverScalar("select FK_Xj || '|' || SS_je || '|' || sm || '|' || Settlement || '|' || bz from PJ_CK where id = '" +
                           number + "'"),
              "86.5|86.5|POS销售:[现金:86.5;]|现金|POS销售");
    EXPECT_EQ(serverScalar("select Part_SL from Stock where P_ID = 'P010'"), "9.0");
}

TEST_F(Checkout, TheReceiptIsPrintedWhenAskedAndTheChoiceIsRemembered)
{
    const QString printer = QDir(QString::fromStdString(programFolder.str())).filePath(QStringLiteral("receipt.prn"));
    QFile device(printer); // a printer device file, as /dev/usb/lp0 is
    // The file has to exist before the sale, because a device path that does not exist is reported
    // as a missing printer, as the NoDevice case further down shows.
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("F_xp", "Print_Name", printer);
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteInteger("F_xp", "RadioButton1", 3); // the thermal receipt
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    CheckOut(ui, [](TF_jz* w) {
        EXPECT_FALSE(w->CheckBox1->isChecked());
        w->CheckBox1->click();
        Type(w->AdvEdit_xj, QStringLiteral("100"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    QFile file(printer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    // Drops the three characters 单号： from the label. The receipt writes the same number after an
    // ordinary colon, so the prefix is put together anew below.
    const QString number = form->Label_LastId->text().mid(3);
    // The printer receives GBK bytes, so the expected words are converted before they are looked
    // for.
    EXPECT_TRUE(printed.contains(ToGbk(QStringLiteral("单号:") + number)));
    // Unlike the stored sale, the receipt states the cash as handed over, with the change of 13.50
    // on a line of its own.
    EXPECT_TRUE(printed.contains(ToGbk(QStringLiteral("现金支付:100.00"))));
    EXPECT_TRUE(printed.contains(ToGbk(QStringLiteral("找零金额:13.50"))));
    EXPECT_TRUE(printed.contains(ToGbk(QStringLiteral("学饮杯"))));
    // The ticked box is kept in the settings file, where the window opened below finds it again.
    EXPECT_TRUE(TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadBool("F_jz", "CheckBox1", false));
    Scan(QStringLiteral("6901234567960"));
    CheckOut(ui, [](TF_jz* w) {
        EXPECT_TRUE(w->CheckBox1->isChecked());
        // Leaving with Esc is enough, since only the state of the box matters for this second
        // window.
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.done());
}

// A refund hands cash back: the window says how much under "退还现金：" and never shows a negative
// change, and more cash back than is due is refused.
TEST_F(Checkout, ARefundShowsTheCashHandedBackAndNoNegativeChange)
{
    AddReturnLine(QStringLiteral("P005"), QStringLiteral("条"), 66.78);
    TScriptedUiHandler ui;
    // The handler is captured too, because a message box expected inside the window must be
    // announced before the key that brings it up.
    CheckOut(ui, [&ui](TF_jz* w) {
        EXPECT_EQ(w->Label_ysje->text(), QStringLiteral("-66.78"));
        EXPECT_EQ(w->Label_zlsm->text(), QStringLiteral("退还现金："));
        EXPECT_EQ(w->Label_zlje->text(), QStringLiteral("66.78"));
        Type(w->AdvEdit_xj, QStringLiteral("-70"));
        EXPECT_EQ(w->Label_zlje->text(), QStringLiteral("70.00"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("付款金额大于应收金额！"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
        // The refusal must leave the window open so that the amount can be corrected in place.
        EXPECT_TRUE(w->isVisible());
        Type(w->AdvEdit_xj, QStringLiteral("-66.78"));
        EXPECT_EQ(w->Label_zlje->text(), QStringLiteral("66.78"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    // Both the total and the cash part are stored as negative amounts for a refund.
    EXPECT_EQ(serverScalar("select SS_je || '|' || FK_xj from PJ_CK"), "-66.78|-66.78");
    EXPECT_FALSE(form->Label_LastId->text().isEmpty());
}

TEST_F(Checkout, EscClosesTheWindowAndTheSaleStays)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    CheckOut(ui, [](TF_jz* w) { QTest::keyClick(w->AdvEdit_xj, Qt::Key_Escape); });
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->CDS_Ls.RecordCount(), 1);
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "0");
    // The keypad's "/" opens it too; nothing happens on an empty sale.
    ui.onDialog("F_jz", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // The sale left by Esc is still there, so this key has something to check out.
    QTest::keyClick(form->AdvEdit1, Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_TRUE(ui.done());
    form->NextSheet();
    QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    // Two windows were opened so far, by "=" and by the keypad. The last "=" came after
    // NextSheet() had emptied the sale and must not add a third.
    EXPECT_TRUE(ui.dialogs().size() == 2);
}

// A scanner's burst and the checkout key can all be handled before the screen's next turn of the event
// loop: the checkout still charges every line scanned, and the last sale's box counts them all.
TEST_F(Checkout, TheCheckoutKeyRightAfterScansChargesEveryScannedLine)
{
    TScriptedUiHandler ui;
    // The codes and the Return key are sent directly, one after the other, and nothing here waits
    // for the event loop before the checkout key follows.
    for (const QString& code : {QStringLiteral("6901234567892"), QStringLiteral("S001")}) {
        TypeText(form->AdvEdit1, code);
        QTest::keyClick(form->AdvEdit1, Qt::Key_Return);
    }
    CheckOut(ui, [](TF_jz* w) {
        // 12.80 for the wipes and 5.00 for the service; a line missed by the checkout would show
        // as a smaller amount.
        EXPECT_EQ(w->Label_ysje->text(), QStringLiteral("17.80"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(form->Label_LastZje->text(), QStringLiteral("合计：17.80"));
    EXPECT_EQ(form->Label_LastSl->text(), QStringLiteral("数量：2"));
    EXPECT_TRUE(form->CDS_Ls.IsEmpty());
}

// The window proposes the smaller of the balance and the amount due, and cash makes up the rest.
// Of 86.50, a balance of 30 leaves 56.50 in cash, while a balance of 200 is capped at 86.50 and
// leaves nothing. With no balance the stored-value box is disabled, though the points box stays
// usable.
TEST_F(Checkout, TheMembersBalanceIsProposedAsStoredValue)
{
    const struct {
        double balance;
        const char* storedValue;
        const char* cash;
    } cases[] = {{30, "30.00", "56.50"}, {200, "86.50", "0.00"}, {0, "0.00", "86.50"}};
    for (const auto& c : cases) {
        TScriptedUiHandler ui;
        Scan(QStringLiteral("6901234567960"));
        ChooseMember();
        // Set after ChooseMember(), which would otherwise put the balance back to 30.
        form->knje = Money::fromDouble(c.balance);
        CheckOut(ui, [&](TF_jz* w) {
            EXPECT_EQ(w->AdvEdit_czk->text(), QString::fromLatin1(c.storedValue)) << c.balance;
            EXPECT_EQ(w->AdvEdit_xj->text(), QString::fromLatin1(c.cash)) << c.balance;
            EXPECT_EQ(w->AdvEdit_czk->isEnabled(), c.balance > 0);
            EXPECT_TRUE(w->AdvEdit_jf->isEnabled());
            QTest::keyClick(w->AdvEdit_xj, Qt::Key_Escape);
        });
        EXPECT_TRUE(ui.done());
        // Esc leaves the line on the screen, so the sale is emptied before the next case scans
        // again.
        form->NextSheet();
    }
}

// Without a member the stored-value and points boxes are disabled, and the walk has to pass over
// them in both places where they would come next.
TEST_F(Checkout, UpDownAndEnterMoveThroughTheEnabledFields)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    CheckOut(ui, [](TF_jz* w) {
        w->activateWindow();
        w->AdvEdit_xj->setFocus();
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_Up); // nothing above the cash
        EXPECT_EQ(w->focusWidget(), w->AdvEdit_xj);
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_Down); // stored value is disabled without a member
        EXPECT_EQ(w->focusWidget(), w->AdvEdit_xyk);
        QTest::keyClick(w->AdvEdit_xyk, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), w->AdvEdit_djq);
        QTest::keyClick(w->AdvEdit_djq, Qt::Key_Return); // points are disabled without a member
        EXPECT_EQ(w->focusWidget(), w->AdvEdit_yh);
        QTest::keyClick(w->AdvEdit_yh, Qt::Key_Down);
        EXPECT_EQ(w->focusWidget(), w->AdvEdit_yh);
        // Down stops at the last field, but Enter goes on to the button, so a cashier can finish
        // with Enter alone.
        QTest::keyClick(w->AdvEdit_yh, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), w->Button1);
        QTest::keyClick(w->Button1, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.done());
}

TEST_F(Checkout, ADiscountAfterTheCashRaisesTheChangeAndItsLimitHoldsForEveryPaymentKind)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    const QString limit = QStringLiteral("优惠金额大于该操作员的最高优惠金额！最高优惠金额为：50.00元");
    CheckOut(ui, [&](TF_jz* w) {
        Type(w->AdvEdit_xj, QStringLiteral("100"));
        Type(w->AdvEdit_yh, QStringLiteral("6.5"));
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("100")); // unchanged by the discount
        // The discount lowers the due amount from 86.50 to 80.00, and the cash typed earlier
        // stays, so the change grows from 13.50 to 20.00.
        EXPECT_EQ(w->Label_zlje->text(), QStringLiteral("20.00"));
        EXPECT_EQ(w->Label_yhje->text(), QStringLiteral("6.50"));
        Type(w->AdvEdit_yh, QStringLiteral("60"));
        ui.expectMessage(QStringLiteral("系统信息"), limit).withIcon(QMessageBox::Information);
        QTest::keyClick(w->AdvEdit_yh, Qt::Key_F5);
        EXPECT_TRUE(w->isVisible());
        ui.expectMessage(QStringLiteral("系统信息"), limit);
        QTest::keyClick(w->AdvEdit_yh, Qt::Key_F8); // the other payment is refused before its dialog opens
        EXPECT_TRUE(w->isVisible());
        // The refused payment must not leave its kind selected in the window.
        EXPECT_EQ(w->Fkfs_Zt, 0);
        QTest::keyClick(w->AdvEdit_yh, Qt::Key_F6); // Alipay is disabled: nothing happens
        EXPECT_TRUE(w->isVisible());
        // Back to a discount within the limit, so that the same F8 now gets as far as the other
        // payment's dialog.
        Type(w->AdvEdit_yh, QStringLiteral("6.5"));
        // Registered from within the checkout window because this dialog opens on top of it; its
        // F5 completes the sale for both.
        ui.onDialog("F_Qtfk", [](QDialog* d) {
            auto* other = static_cast<TF_Qtfk*>(d);
            EXPECT_EQ(other->windowTitle(), QStringLiteral("其它支付1"));
            // The other payment takes all of 86.50 - 6.50, although 100 is still typed in the cash
            // field.
            EXPECT_EQ(other->Label_je->text(), QStringLiteral("80.00"));
            TypeText(other->Edit_bz, QStringLiteral("团购券A"));
            QTest::keyClick(other->Edit_bz, Qt::Key_F5);
        });
        QTest::keyClick(w->AdvEdit_yh, Qt::Key_F8);
    });
    ASSERT_TRUE(ui.done());
    // The whole 80 sits on the first other channel with no cash beside it, and the note typed in
    // the dialog is stored with the sale.
    EXPECT_EQ(serverScalar("select FK_Qt1 || '|' || FK_Xj || '|' || SS_je || '|' || YH_je || '|' || Settlement || '|' || ZfbWx_ID || "
                           "'|' || sm from PJ_CK"),
              "80.0|0.0|80.0|6.5|其它1|团购券A|POS销售:[其它1:80]");
    // No cash was taken, so the 20.00 shown earlier in the window must not appear as change.
    EXPECT_EQ(form->Label_LastZl->text(), QStringLiteral("找零：0.00"));
}

TEST_F(Checkout, RefusedSplitsKeepTheWindowOpenOnTheirField)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    ChooseMember();
    CheckOut(ui, [&](TF_jz* w) {
        // Each row gives the field to fill, the amount, the expected refusal and the field that
        // must have the focus afterwards. A bank card above the amount sends the cashier to the
        // cash field, not to the card's own.
        const struct {
            QLineEdit* field;
            const char* typed;
            const char* message;
            QLineEdit* focus;
        } cases[] = {{w->AdvEdit_czk, "31", "储值卡内余额不足，请选择其它付款方式！", w->AdvEdit_czk},
                     {w->AdvEdit_jf, "50.01", "会员积分不足，请选择其它付款方式！", w->AdvEdit_jf},
                     {w->AdvEdit_xyk, "90", "付款金额大于应收金额！", w->AdvEdit_xj}};
        for (const auto& c : cases) {
            // All three fields go back to zero first, so that a refusal can only come from the
            // amount typed for this case and not from the one before.
            Type(w->AdvEdit_czk, QStringLiteral("0"));
            Type(w->AdvEdit_jf, QStringLiteral("0"));
            Type(w->AdvEdit_xyk, QStringLiteral("0"));
            Type(c.field, QString::fromLatin1(c.typed));
            ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
            QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
            EXPECT_TRUE(w->isVisible()) << c.message;
            EXPECT_EQ(w->focusWidget(), c.focus) << c.message;
        }
        // 5,000 points at 100 a yuan pay 50.00.
        Type(w->AdvEdit_xyk, QStringLiteral("0"));
        Type(w->AdvEdit_jf, QStringLiteral("50"));
        // The cash field follows the other payments until it is edited by hand: 86.50 less the 50
        // paid with points.
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("36.50"));
        // The keypad's plus key posts the sale just as F5 does.
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_Plus, Qt::KeypadModifier);
    });
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(serverScalar("select FK_JF || '|' || XF_Jf || '|' || FK_Xj from PJ_CK"), "50.0|5000.0|36.5");
    // Only whole points are credited: 36.50 gives 3, not 3.65.
    EXPECT_EQ(serverScalar("select M_Integral from Member where M_ID = 'M1'"), "3"); // 36.50 / 10 earned, 5,000 spent
}

// --- posting ------------------------------------------------------------------------------------------------

using TRow = std::map<std::string, std::string>;

// Reads a result into maps keyed by lower-case column names, so that two databases that spell a
// column differently can still be matched. A null becomes the text <null>, which keeps it distinct
// from an empty string.
std::vector<TRow> Rows(server::store::Database& db, const std::string& sql)
{
    std::vector<TRow> rows;
    server::store::Statement st(db.handle(), sql);
    while (st.step()) {
        TRow row;
        for (int i = 0; i < sqlite3_column_count(st.handle()); ++i)
            row[QString::fromUtf8(sqlite3_column_name(st.handle(), i)).toLower().toStdString()] = st.isNull(i) ? "<null>" : st.text(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Compares the columns both tables have, but for those that differ between two postings of the same
// sale by their nature: the number, the time, and the account's balance after the sale (this till's
// database has downloaded no accounts). Returns how many columns were compared per row.
std::size_t ExpectSameRows(const std::vector<TRow>& online, const std::vector<TRow>& offline, const char* what)
{
    // These names must be lower case, because Rows() lowers the column names before they are
    // looked up here.
    static const std::set<std::string> kOwnToEachPosting = {"id", "auto_id", "date_time", "jrrq", "ck_jrrq", "end_rq", "dqje"};
    // A difference in the number of rows is recorded without stopping, so the loop below is
    // bounded by both lists.
    EXPECT_EQ(online.size(), offline.size()) << what;
    std::size_t compared = 0;
    for (std::size_t r = 0; r < online.size() && r < offline.size(); ++r) {
        // The count starts again with each row, so the result is that of the last row, and zero if
        // there was none.
        compared = 0;
        for (const auto& [column, value] : online[r]) {
            // A column that only one side has is passed over silently; that is why callers check
            // the returned count.
            if (kOwnToEachPosting.count(column) || !offline[r].count(column)) continue;
            ++compared;
            EXPECT_EQ(offline[r].at(column), value) << what << " row " << r << " column " << column;
        }
    }
    return compared;
}

TEST_F(Checkout, OnlineAndOfflinePostingOfTheSameSaleLeaveTheSameRows)
{
    // The copy is made before the first sale, so the offline sale starts from the same stock,
    // points and balance as the online one did.
    PrepareLocalFile();
    // The same payment for both runs: of 131.80 the balance pays 30.00, points pay 20.00, and
    // 81.80 is left for cash.
    auto pay = [](TF_jz* w) {
        EXPECT_EQ(w->AdvEdit_czk->text(), QStringLiteral("30.00"));
        Type(w->AdvEdit_jf, QStringLiteral("20"));
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("81.80"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    };
    {
        TScriptedUiHandler ui;
        EnterMixedSale();
        CheckOut(ui, pay);
        ASSERT_TRUE(ui.done());
    }
    // From here on the sale goes into the local file; the screen and the steps stay the same.
    SetNetMode(kNetOffline);
    {
        TScriptedUiHandler ui;
        EnterMixedSale();
        CheckOut(ui, pay);
        ASSERT_TRUE(ui.done());
    }
    auto db = server.app().accounts().find("shop")->connect();
    server::store::Database& local = dm->Local.Db();
    // Sorting by the order of insertion pairs the lines up, since the rows are compared by
    // position.
    const std::string sale = " where id like 'LS%' order by Auto_ID";
    // Every column the till's own tables hold.
    EXPECT_EQ(ExpectSameRows(Rows(*db, "select * from StockChange" + sale), Rows(local, "select * from StockChange" + sale), "StockChange"),
              Rows(local, "select * from StockChange limit 1").at(0).size() - 4);
    // The count must equal the local table's columns less those left out. A column that exists
    // only locally, or one newly left out, makes this fail instead of quietly escaping the
    // comparison.
    EXPECT_EQ(ExpectSameRows(Rows(*db, "select * from PJ_CK where id like 'LS%'"), Rows(local, "select * from PJ_CK where id like 'LS%'"),
                             "PJ_CK"),
              Rows(local, "select * from PJ_CK limit 1").at(0).size() - 6); // and the till's own Server_ID, Upload_Note and dqje
    ExpectSameRows(Rows(*db, "select * from Stock order by P_ID"), Rows(local, "select * from Stock order by P_ID"), "Stock");
    ExpectSameRows(Rows(*db, "select * from Member"), Rows(local, "select * from Member"), "Member");

    // The rows themselves, worked out by hand on the local file.
    const std::string number = local.scalar("select id from PJ_CK where id like 'LS%'");
    // Offline numbers carry the shop's 01 and the till after the date, and the running number
    // starts at 5001.
    EXPECT_EQ(number, "LS" + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString() + "01-T9-5001");
    // Each entry shows product, quantity, quantity in base units and stock afterwards. The bag
    // counts as 1 but takes 50 pieces, 500 - 50 = 450; the returned bib raises 0 to 1; the service
    // has no stock and shows 0.
    EXPECT_EQ(local.scalar("select group_concat(P_ID || ':' || Sl || ':' || Unit_SL || ':' || KC_sl, ',') from StockChange where id = '" +
                           number + "'"),
              "P001:1.0:1.0:9.0,P002:1.0:50.0:450.0,S001:1.0:1.0:0.0,P005:-1.0:-1.0:1.0");
    // The service leaves no stock row behind, and P010, which was not sold, keeps its 10.
    EXPECT_EQ(local.scalar("select group_concat(P_ID || ':' || Part_SL, ',') from Stock order by P_ID"),
              "P001:9.0,P002:450.0,P005:1.0,P010:10.0");
    // The 20.00 paid with points cost 2000 of them at 100 a yuan. The descriptive text lists cash
    // and stored value but not the points.
    EXPECT_EQ(local.scalar("select YS_je || '|' || SS_je || '|' || FK_xj || '|' || FK_Czk || '|' || FK_JF || '|' || XF_Jf || '|' || jf || "
                           "'|' || sm || '|' || POSXS_ZT from PJ_CK where id = '" + number + "'"),
              "131.8|131.8|81.8|30.0|20.0|2000.0|11.0|POS销售:[现金:81.8;储值卡:30;]|0");
    // 5,000 - 2,000 spent + 11 earned on 111.80; the spending 1,031.80 moves the member up.
    EXPECT_EQ(local.scalar("select M_Integral || '|' || M_Money || '|' || M_Consume || '|' || M_Type from Member"),
              "3011|0.0|1031.8|银卡会员");
    // The sale's key is recorded together with its number.
    EXPECT_EQ(local.scalar("select Doc_ID from PostedDocumentKey"), number);
}

// Turns the mode into a readable test name; it is shared by several suites below.
const auto ByNetMode = [](const ::testing::TestParamInfo<int>& info) { return info.param == kNetOnline ? "Online" : "Offline"; };

class FailureMidPosting : public Checkout, public ::testing::WithParamInterface<int> {};

TEST_P(FailureMidPosting, LeavesNothingAndKeepsTheSaleOnTheScreen)
{
    const bool offline = GetParam() == kNetOffline;
    PrepareLocalFile();
    // The ledger row fails after the stock rows of every line were written.
    const std::string trigger = "create trigger fail_ledger before insert on PJ_CK begin select raise(abort, '磁盘已满'); end";
    // Puts stock, ledger counts, the member's figures and the number of sale keys into one string,
    // so that a single comparison reveals anything the failed posting left behind.
    auto state = [](server::store::Database& db) {
        return db.scalar("select (select group_concat(P_ID || ':' || Part_SL, ',') from Stock) || '|' || (select count(*) from StockChange) "
                         "|| '|' || (select count(*) from PJ_CK) || '|' || (select group_concat(M_Integral || ':' || M_Money || ':' || "
                         "M_Consume || ':' || M_Type) from Member) || '|' || (select count(*) from PostedDocumentKey)");
    };
    // The server is read through a new connection each time, so the comparison sees what was
    // really stored there.
    auto current = [&] {
        if (offline) return state(dm->Local.Db());
        auto db = server.app().accounts().find("shop")->connect();
        return state(*db);
    };
    if (offline) {
        // The trigger is created only in the database that this run posts to, and after the tables
        // have been copied.
        dm->Local.Db().exec(trigger);
        SetNetMode(kNetOffline);
    } else {
        serverSql(trigger);
    }
    const std::string before = current();
    TScriptedUiHandler ui;
    EnterMixedSale();
    CheckOut(ui, [&](TF_jz* w) {
        // Offline the cashier sees the database's own reason; online the message only has to
        // contain the server's general error text.
        if (offline) ui.expectMessageContaining(QStringLiteral("保存失败"), QStringLiteral("磁盘已满"));
        else ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    // The stock changes made before the ledger row failed must have been undone, so the state is
    // the same as before F5.
    EXPECT_EQ(current(), before);
    // The lines and the member stay on the screen and no last number is shown, so the cashier can
    // try again without scanning anew.
    EXPECT_EQ(form->CDS_Ls.RecordCount(), 4);
    EXPECT_EQ(form->hyid, QStringLiteral("M1"));
    EXPECT_EQ(form->Label_LastId->text(), QStringLiteral("单号："));
}

INSTANTIATE_TEST_SUITE_P(BothModes, FailureMidPosting, ::testing::Values(kNetOnline, kNetOffline), ByNetMode);

class RepeatedCheckout : public Checkout, public ::testing::WithParamInterface<int> {};

// The answer of the first checkout was lost: the sale is still on the screen with its key, and the
// cashier checks out again.
TEST_P(RepeatedCheckout, GivesTheFirstNumberAndOneSale)
{
    const bool offline = GetParam() == kNetOffline;
    PrepareLocalFile();
    if (offline) SetNetMode(kNetOffline);
    QStringList numbers;
    for (int attempt = 0; attempt < 2; ++attempt) {
        TScriptedUiHandler ui;
        // The first attempt really succeeds and empties the screen, so the goods are scanned again
        // to recreate the sale whose answer was lost.
        Scan(QStringLiteral("6901234567960"));
        // Both attempts carry this one key, which is what marks the second as a repeat of the
        // first and not as a new sale of the same goods.
        form->SaleKey = QStringLiteral("till-key-1");
        CheckOut(ui, [](TF_jz* w) { QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5); });
        ASSERT_TRUE(ui.done());
        numbers << form->Label_LastId->text();
    }
    EXPECT_EQ(numbers[0], numbers[1]);
    // Ledger, stock and stock movements are each checked, since a repeat could be stopped in one
    // of them and still be counted in another: stock goes from 10 to 9 once, not to 8.
    auto check = [](server::store::Database& db) {
        EXPECT_EQ(db.scalar("select count(*) || '|' || sum(SS_je) from PJ_CK"), "1|86.5");
        EXPECT_EQ(db.scalar("select Part_SL from Stock where P_ID = 'P010'"), "9.0");
        EXPECT_EQ(db.scalar("select count(*) from StockChange"), "1");
    };
    if (offline) {
        check(dm->Local.Db());
    } else {
        auto db = server.app().accounts().find("shop")->connect();
        check(*db);
    }
    EXPECT_TRUE(form->SaleKey.isEmpty()); // the next sale gets a key of its own
}

INSTANTIATE_TEST_SUITE_P(BothModes, RepeatedCheckout, ::testing::Values(kNetOnline, kNetOffline), ByNetMode);

TEST_F(Checkout, LowPricesAreQuestionedOnlineAsOffline)
{
    PrepareLocalFile();
    serverSql("update PartBasic set P_MinimumPrice = 90 where P_ID = 'P010'");
    // The local copy was made before the price was changed on the server, so the same change is
    // needed here.
    dm->Local.Db().exec("update PartBasic set P_MinimumPrice = 90 where P_ID = 'P010'");
    P_MinimumPrice_TS = true;
    // The whole text is compared, including the carriage return after the heading and after each
    // product.
    const QString question = QStringLiteral("下列商品销售价低于最低售价，请确认是否继续过账？") + QChar(13) +
                             QStringLiteral("商品名称：学饮杯  最低售价：90元  本次售价：86.50元") + QChar(13);
    for (int mode : {kNetOnline, kNetOffline}) {
        SetNetMode(mode);
        TScriptedUiHandler ui;
        // One scan serves both answers: No must leave the line on the screen, and the checkout
        // with Yes then posts that same line.
        Scan(QStringLiteral("6901234567960"));
        for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            CheckOut(ui, [&](TF_jz* w) {
                ui.expectMessage(QStringLiteral("系统提示"), question).withDefault(QMessageBox::No).answer(answer);
                QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
            });
            ASSERT_TRUE(ui.done()) << mode;
            EXPECT_EQ(form->CDS_Ls.IsEmpty(), answer == QMessageBox::Yes) << mode;
        }
    }
    // Two checkouts were tried per mode, but the one answered with No stored nothing, and each
    // mode wrote to its own database.
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "1");
    EXPECT_EQ(dm->Local.Db().scalar("select count(*) from PJ_CK"), "1");
}

// A gift line is priced 0 by its promotion, not sold below its minimum price: Enter (F5) posts a sale
// of lines at their price and their gifts without a question, and the question about a line sold below
// its minimum names that line alone.
class MinimumPriceAndGifts : public Checkout, public ::testing::WithParamInterface<int> {};

TEST_P(MinimumPriceAndGifts, GiftLinesAreNotComparedWithTheMinimumPrice)
{
    // The wipes sell at 12.80, above their minimum of 10, while the cup given with them has a
    // minimum of 90 and a gift price of 0. Comparing the gift as well would therefore raise the
    // question.
    serverSql("update PartBasic set P_MinimumPrice = 10 where P_ID = 'P001';"
              "update PartBasic set P_MinimumPrice = 90 where P_ID = 'P010';"
              "insert into cxfa (id, P_ID, xssl, zt, ksrq, jzrq) values ('CX001', 'P001', 1, 1, '', '');"
              "insert into cxfamx (cxfa_id, P_ID, zssl) values ('CX001', 'P010', 1)");
    // Called after the server's changes, so the local file gets the new minimum prices too; the
    // promotion's two tables are not in the usual list and are copied separately.
    PrepareLocalFile();
    copyToLocal({"cxfa", "cxfamx"});
    P_MinimumPrice_TS = true;
    SetNetMode(GetParam());
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567892")); // 湿巾 at 12.80, a 学饮杯 given with it
    // One scan gives two lines, the product and its gift.
    ASSERT_EQ(form->CDS_Ls.RecordCount(), 2);
    form->CDS_Ls.SetRecNo(2);
    ASSERT_EQ(form->CDS_Ls.FieldByName(QStringLiteral("bz")).AsString(), QStringLiteral("赠送"));
    // No message is announced to the handler, because none may come up.
    CheckOut(ui, [](TF_jz* w) { QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5); });
    ASSERT_TRUE(ui.done());
    EXPECT_TRUE(form->CDS_Ls.IsEmpty()) << "posted without a question";

    Scan(QStringLiteral("6901234567960")); // 学饮杯 sold at 86.50, below its 90
    Scan(QStringLiteral("6901234567892"));
    // The cup that is sold, the wipes and the gift cup. Two of these lines are the same product,
    // so naming it just once in the question shows that the gift was left out.
    ASSERT_EQ(form->CDS_Ls.RecordCount(), 3);
    CheckOut(ui, [&](TF_jz* w) {
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("下列商品销售价低于最低售价，请确认是否继续过账？") + QChar(13) +
                                                       QStringLiteral("商品名称：学饮杯  最低售价：90元  本次售价：86.50元") + QChar(13))
            .withDefault(QMessageBox::No)
            .answer(QMessageBox::Yes);
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    EXPECT_TRUE(form->CDS_Ls.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothModes, MinimumPriceAndGifts, ::testing::Values(kNetOnline, kNetOffline),
                         [](const auto& info) { return info.param == kNetOnline ? std::string("Online") : std::string("Offline"); });

// The lines the minimum-price question compares: those sold at a price, not a gift or a use of a
// counted-service card (both priced 0 by their rule).
TEST_F(Checkout, TheMinimumPriceListNamesOnlyLinesSoldAtAPrice)
{
    serverSql("update PartBasic set P_MinimumPrice = 90 where P_ID = 'P010'");
    // The same line is tried as a normal sale, as a gift and as a service use. Only the first may
    // be named; 7 stands for any value other than 0.
    const struct {
        const char* status;
        int serviceUse;
        bool named;
    } cases[] = {{"销售", 0, true}, {"赠送", 0, false}, {"销售", 7, false}};
    for (const auto& c : cases) {
        form->NextSheet();
        Scan(QStringLiteral("6901234567960"));
        form->CDS_Ls.Edit();
        form->CDS_Ls.FieldByName(QStringLiteral("bz")).SetAsString(QString::fromUtf8(c.status));
        form->CDS_Ls.FieldByName(QStringLiteral("Jcxf")).SetAsInteger(c.serviceUse);
        // Gifts and service uses are set to zero as their rule would do. Zero lies below the
        // minimum of 90, so only the line's kind can keep it off the list.
        if (QString::fromUtf8(c.status) == QStringLiteral("赠送") || c.serviceUse != 0) {
            form->CDS_Ls.FieldByName(QStringLiteral("zhj")).SetAsMoney(Money());
            form->CDS_Ls.FieldByName(QStringLiteral("zje")).SetAsMoney(Money());
        }
        form->CDS_Ls.Post();
        EXPECT_EQ(MinimumPrice(*form).contains(QStringLiteral("学饮杯")), c.named) << c.status << " " << c.serviceUse;
    }
}

// A receipt printer that cannot be reached, or none chosen, is reported with the till's words and the
// device's own reason after the sale is posted.
struct TPrinterCase {
    const char* name;
    const char* reason;
};

class UnreachablePrinter : public Checkout, public ::testing::WithParamInterface<TPrinterCase> {};

TEST_P(UnreachablePrinter, IsReportedInChineseAndTheSaleStaysPosted)
{
    // Lives until the end of the test, so its port number stays reserved for the refused
    // connection during the checkout.
    testing_support::DeadPort dead;
    const QString name = QString::fromUtf8(GetParam().name);
    // Any name other than Refused and NoDevice leaves the printer setting empty, which is the case
    // of no printer chosen.
    const QString printer = name == QStringLiteral("Refused")    ? QStringLiteral("socket://127.0.0.1:%1").arg(dead.port())
                            : name == QStringLiteral("NoDevice") ? QDir(QString::fromStdString(programFolder.str())).filePath(QStringLiteral("no-such-device/lp0"))
                                                                 : QString();
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteString("F_xp", "Print_Name", printer);
    ini.WriteInteger("F_xp", "RadioButton1", 3);
    // Presets the remembered choice, so the receipt is requested without a click in the window.
    ini.WriteBool("F_jz", "CheckBox1", true);
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567960"));
    CheckOut(ui, [&](TF_jz* w) {
        ui.expectMessage(QString(), QStringLiteral("打印失败:打印机驱动出错（%1）").arg(QString::fromUtf8(GetParam().reason)));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    ASSERT_TRUE(ui.done());
    // Printing comes after posting, so a printer error must neither undo the sale nor leave its
    // lines on the screen to be sold again.
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "1");
    EXPECT_TRUE(form->CDS_Ls.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Printers, UnreachablePrinter,
    ::testing::Values(TPrinterCase{"Refused", "打印机拒绝连接，请检查打印机是否开机、地址和端口是否正确"},
                      TPrinterCase{"NoDevice", "打印机设备不存在，请检查打印机是否接好并开机"},
                      TPrinterCase{"NoneChosen", "没有选择小票打印机"}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen reader names each payment box by its own caption.
TEST_F(Checkout, EachPaymentBoxIsReadByItsCaption)
{
    TF_jz w;
    // Started directly, without a sales screen, as a member with balance and points.
    w.Start(Money::fromDouble(86.5), true, Money::fromUnits(30), 5000);
    w.show();
    const std::pair<QLineEdit*, const char*> boxes[] = {{w.AdvEdit_xj, "现金付款"},  {w.AdvEdit_czk, "储值卡付款"},
                                                        {w.AdvEdit_xyk, "信用卡付款"}, {w.AdvEdit_djq, "代金券付款"},
                                                        {w.AdvEdit_jf, "积分付款"},   {w.AdvEdit_yh, "优惠金额"}};
    for (const auto& [box, caption] : boxes) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
        // Fatal, because the next line goes through the pointer.
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(caption)) << box->objectName().toStdString();
    }
}

// Running numbers are counted separately per shop and per till, from 5001 upwards.
TEST_F(Checkout, LocalNumbersCarryTheTillAndRunOnPast9999)
{
    PrepareLocalFile();
    engine::posting::Connection& db = dm->Local.Db().posting();
    const QString day = QStringLiteral("20240305");
    EXPECT_EQ(GetXSid(db, day, QStringLiteral("01"), QStringLiteral("T9")), QStringLiteral("LS2024030501-T9-5001"));
    dm->Local.Db().exec("insert into PJ_CK (id) values ('LS2024030501-T9-5001'), ('LS2024030502-T9-5007'), ('LS2024030501-T8-5020')");
    // The next number for shop 01 and till T9 is 5002: neither 5007 from shop 02 nor 5020 from
    // till T8 counts here.
    EXPECT_EQ(GetXSid(db, day, QStringLiteral("01"), QStringLiteral("T9")), QStringLiteral("LS2024030501-T9-5002"));
    EXPECT_EQ(GetXSid(db, day, QStringLiteral("02"), QStringLiteral("T9")), QStringLiteral("LS2024030502-T9-5008"));
    // After 9999 the number grows by a digit. The highest number must be found by value, because
    // compared as text 9999 would still rank above 10000 and the numbering would get stuck.
    dm->Local.Db().exec("insert into PJ_CK (id) values ('LS2024030501-T9-9999')");
    EXPECT_EQ(GetXSid(db, day, QStringLiteral("01"), QStringLiteral("T9")), QStringLiteral("LS2024030501-T9-10000"));
    // The numbers were requested on this connection directly and not as part of a posting, so the
    // test releases its statements itself.
    dm->Local.Db().posting().releaseStatements();
}

} // namespace
