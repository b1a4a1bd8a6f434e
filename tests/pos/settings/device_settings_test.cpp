// The receipt and device settings as a cashier works them (F6 on the sales screen): the ini round trip,
// the receipt mode written at once, the checks of "保存(F5)"; the customer display over a pseudo-terminal
// pair made by socat, showing the total after each line change and cleared when the till closes; the
// display's test buttons on the simulated display.
#include "pos/sale_screen_fixture.h"

#include "platform/pole_display/pole_display.h"
#include "platform/raw_print/gbk_text.h"
#include "pos/checkout/f_jz.h"
#include "pos/settings/f_xp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using pos_testing::SaleScreenSession;

namespace {

// Works the settings dialog through F6 on the sales screen and then checks what it left behind:
// entries in SysSetup.ini, bytes sent to the customer display, and text written to a file that
// stands as the receipt printer. A test seeds the ini first, queues its dialog script and expected
// messages on a TScriptedUiHandler, and then presses the key that sets them off. The display is
// observed through a recording file or through TPtyPair, whose far end is read after each change.
// The open port and KX_Open are shared with the sales screen, so TearDown resets both.
class DeviceSettings : public SaleScreenSession {
protected:
    void SetUp() override
    {
        // The base builds the sales screen first. The user, the product and the printers are then
        // added to that running session, and the tests find the printers in the dialog because it
        // is opened later.
        SaleScreenSession::SetUp();
        U_Name = QStringLiteral("admin");
        addProduct({"P012", "围兜", "6901234567120", "", "条", "", 12.5, 0, 0});
        addStock("P012", "主仓库", 100);
        // The second device has the form "model on printer". The combo box shows the whole text,
        // while saving stores just the part after " on " as Print_Name.
        ini().WriteString("Receipt_Devices", "Device1", Folder() + QStringLiteral("/lp0"));
        ini().WriteString("Receipt_Devices", "Device2", QStringLiteral("POS-58 on 收银台打印机"));
    }
    void TearDown() override
    {
        // Closes the port and drops the flag before the base takes the session down, so a test
        // that opened a display leaves neither of them to the next one.
        COM_Close();
        KX_Open = false;
        SaleScreenSession::TearDown();
    }
    // Makes a new TIniFile on each call, so a check after the dialog does not go through an object
    // created before the dialog wrote.
    TIniFile ini() { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))); }
    QString Folder() const { return QString::fromStdString(programFolder.str()); }
    // F6 on the sales screen; the action works the dialog.
    void OpenSettings(TScriptedUiHandler& ui, std::function<void(TF_xp*)> action)
    {
        // The action must be queued before the key press, because that press opens the dialog. It
        // is captured by value, so the queued script owns its copy. The action also has to leave
        // the dialog, which the tests do with Esc.
        ui.onDialog("F_xp", [action](QDialog* d) { action(static_cast<TF_xp*>(d)); });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F6);
    }
    QByteArray Recorded(const QString& file)
    {
        // A file that cannot be opened reads as empty, so a missing recording shows up as a failed
        // comparison in the calling test.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DeviceSettings, WhatIsSavedComesBackWhenTheDialogOpensAgain)
{
    TScriptedUiHandler ui;
    OpenSettings(ui, [&](TF_xp* d) {
        d->RadioButton4->click();
        d->AdvComboBox1->setCurrentIndex(d->AdvComboBox1->findText(QStringLiteral("POS-58 on 收银台打印机")));
        TypeText(d->AdvEdit1, QStringLiteral("澜岳母婴"));
        TypeText(d->AdvEdit3, QStringLiteral("谢谢惠顾"));
        d->CheckBox1->click();
        d->AdvSpinEdit1->setValue(4);
        d->AdvSpinEdit2->setValue(2);
        d->CheckBox2->click();
        TypeText(d->AdvEdit11, QStringLiteral("/srv/logo.bmp"));
        d->RadioButton10->click();
        // Queued just before the key that raises it, so the step is already waiting when the
        // message appears.
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
        QTest::keyClick(d->AdvEdit1, Qt::Key_F5);
        d->RadioButton5->click();
        d->RadioButton7->click();
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
        QTest::keyClick(d->AdvEdit1, Qt::Key_F6);
        QTest::keyClick(d->AdvEdit1, Qt::Key_Escape);
    });
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(ini().ReadString("F_xp", "Print_Name"), QStringLiteral("收银台打印机"));
    // The mode is stored as a number under the name RadioButton1: RadioButton4 gives 3 and
    // RadioButton3 gives 2. The default passed here is 0, so a missing entry fails the check.
    EXPECT_EQ(ini().ReadInteger("F_xp", "RadioButton1", 0), 3);
    EXPECT_EQ(ini().ReadInteger("POS", "ys", 0), 1);
    // Zero is the expected value, so the default is 1; with 0 as the default a missing entry would
    // pass unnoticed.
    EXPECT_EQ(ini().ReadInteger("POS", "ms", 1), 0);
    OpenSettings(ui, [](TF_xp* d) {
        EXPECT_TRUE(d->RadioButton4->isChecked());
        EXPECT_EQ(d->AdvComboBox1->currentText(), QStringLiteral("POS-58 on 收银台打印机"));
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("澜岳母婴"));
        EXPECT_EQ(d->AdvEdit3->text(), QStringLiteral("谢谢惠顾"));
        EXPECT_TRUE(d->CheckBox1->isChecked());
        EXPECT_EQ(d->AdvSpinEdit1->value(), 4);
        EXPECT_EQ(d->AdvSpinEdit2->value(), 2);
        EXPECT_TRUE(d->CheckBox2->isChecked());
        EXPECT_EQ(d->AdvEdit11->text(), QStringLiteral("/srv/logo.bmp"));
        EXPECT_TRUE(d->RadioButton10->isChecked());
        EXPECT_TRUE(d->RadioButton5->isChecked());
        EXPECT_TRUE(d->RadioButton7->isChecked());
        QTest::keyClick(d->AdvEdit1, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.done());
}

// "使用票据样式" is written at once, also when the dialog is then left with Esc; "保存(F5)" is enabled
// only with the thermal receipt, but F5 saves all the same, and asks for a printer.
TEST_F(DeviceSettings, TheModeIsWrittenAtOnceAndF5SavesWhileItsButtonIsDisabled)
{
    ini().WriteString("F_xp", "Print_Name", QStringLiteral("/dev/usb/lp9")); // no longer installed
    TScriptedUiHandler ui;
    OpenSettings(ui, [&](TF_xp* d) {
        // The stored printer is not in the device list, so nothing is selected, and that is what
        // makes F5 ask for a printer below.
        EXPECT_EQ(d->AdvComboBox1->currentIndex(), -1);
        d->RadioButton3->click();
        EXPECT_FALSE(d->Button1->isEnabled());
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择打印机！"));
        QTest::keyClick(d->AdvEdit1, Qt::Key_F5);
        QTest::keyClick(d->AdvEdit1, Qt::Key_Escape);
    });
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(ini().ReadInteger("F_xp", "RadioButton1", 0), 2);
    // The refused F5 leaves the stored printer name as it was, although the mode from RadioButton3
    // has already been written.
    EXPECT_EQ(ini().ReadString("F_xp", "Print_Name"), QStringLiteral("/dev/usb/lp9"));
}

TEST_F(DeviceSettings, UntickingTheLogoClearsItsFileAndATickedOneNeedsAFile)
{
    ini().WriteBool("xp", "CheckBox2", true);
    ini().WriteString("xp", "AdvEdit11", QStringLiteral("/srv/logo.bmp"));
    TScriptedUiHandler ui;
    OpenSettings(ui, [&](TF_xp* d) {
        // A printer is chosen first; without one F5 would stop at the printer message and never
        // reach the check of the picture.
        d->AdvComboBox1->setCurrentIndex(0);
        d->CheckBox3->click();
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择要打印的二维码图片！"));
        QTest::keyClick(d->AdvEdit1, Qt::Key_F5);
        // Unticked again so that the second F5 gets past the picture check and the save can go
        // through.
        d->CheckBox3->click();
        d->CheckBox2->click();
        EXPECT_FALSE(d->AdvEdit11->isEnabled());
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
        QTest::keyClick(d->AdvEdit1, Qt::Key_F5);
        QTest::keyClick(d->AdvEdit1, Qt::Key_Escape);
    });
    ASSERT_TRUE(ui.done());
    // The path was seeded above, so this holds only if the save really emptied or removed the
    // entry.
    EXPECT_EQ(ini().ReadString("xp", "AdvEdit11"), QString());
}

TEST_F(DeviceSettings, WithoutRightFiveTheDialogDoesNotOpen)
{
    // Rights are read by position: the fifth character is 0 and the other nine are 1, so the
    // refusal is down to that one right.
    Posqx = QStringLiteral("1111011111");
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_F6);
    EXPECT_TRUE(ui.done());
    // The focus stays in the code field, so the cashier can go on scanning after the message.
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);
}

TEST_F(DeviceSettings, OnlyAdminOpensThePaymentSettings)
{
    // The rights string still holds nothing but ones, so the refusal depends on the user name
    // alone.
    U_Name = QStringLiteral("李娜");
    TScriptedUiHandler ui;
    OpenSettings(ui, [&](TF_xp* d) {
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("只能“admin”用户才有权限设置该功能！"));
        d->Button4->click();
        QTest::keyClick(d->AdvEdit1, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.done());
}

// CM10 opens port 10; the test buttons light their indicator; choosing the port again does no harm;
// closing the dialog clears and closes it; the stored port opens again for the sales screen.
TEST_F(DeviceSettings, TheDisplayTestsOnTheSimulatedDisplay)
{
    const QString recorded = Folder() + QStringLiteral("/display.bin");
    ini().WriteString("COM_KX", "COM10", QStringLiteral("record:") + recorded);
    TScriptedUiHandler ui;
    OpenSettings(ui, [&](TF_xp* d) {
        EXPECT_EQ(d->AdvComboBox2->currentText(), QStringLiteral("不使用客显"));
        d->Button_Test4->click(); // no port: nothing
        d->AdvComboBox2->setCurrentIndex(10);
        EXPECT_EQ(d->AdvComboBox2->currentText(), QStringLiteral("CM10"));
        d->AdvEdit8->setText(QStringLiteral("5.00"));
        d->Button_Test4->click();
        d->AdvEdit5->setText(QStringLiteral("12.50"));
        d->Button_Test1->click();
        d->AdvComboBox2->setCurrentIndex(0);
        d->AdvComboBox2->setCurrentIndex(10); // opened again
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
        QTest::keyClick(d->AdvEdit1, Qt::Key_F4);
        QTest::keyClick(d->AdvEdit1, Qt::Key_Escape);
    });
    ASSERT_TRUE(ui.done());
    // In order: the clear on opening, 5.00 sent as "5" by Button_Test4, 12.50 sent as "12.5" by
    // Button_Test1, then four clears. Those come from choosing no port, choosing port 10 again,
    // closing the dialog, and opening the stored port for the sales screen.
    EXPECT_EQ(Recorded(recorded), QByteArray("\x0C\x1Bs4\x1BQA5\r\x1Bs1\x1BQA12.5\r\x0C\x0C\x0C\x0C"));
    EXPECT_EQ(ini().ReadInteger("F_xp", "COM_KX", 0), 10);
    EXPECT_TRUE(KX_Open);
    EXPECT_TRUE(COM_IsOpen());
}

TEST_F(DeviceSettings, WithoutAPortNothingIsSentAtLogin)
{
    OpenCustomerDisplay();
    EXPECT_FALSE(KX_Open);
    EXPECT_FALSE(COM_IsOpen());
}

// A pseudo-terminal pair: the till writes to one end at 2400 baud, the test reads the other.
class TPtyPair {
public:
    // A running socat does not yet mean that the terminals exist, so the constructor also waits
    // for both links. The raw mode without echo matters: otherwise the terminal could translate
    // the "\r" that ends an amount or send bytes back to the till.
    explicit TPtyPair(const QString& folder) : till_(folder + QStringLiteral("/ttyTill")), display_(folder + QStringLiteral("/ttyDisplay"))
    {
        socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + till_, QStringLiteral("pty,raw,echo=0,link=") + display_});
        started_ = socat_.waitForStarted(5000) && WaitUntil([this] { return QFile::exists(till_) && QFile::exists(display_); }, 5000);
        // O_NONBLOCK keeps a read without data from hanging the test, and O_NOCTTY keeps the
        // terminal from becoming the controlling one of the test process.
        if (started_) fd_ = ::open(QFile::encodeName(display_).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    }
    ~TPtyPair()
    {
        // The test's end is closed before socat is told to stop, and the wait gives the child time
        // to exit before the QProcess member is destroyed.
        if (fd_ >= 0) ::close(fd_);
        socat_.terminate();
        socat_.waitForFinished(3000);
    }
    bool Started() const { return started_ && fd_ >= 0; }
    QString TillEnd() const { return till_; }
    // The bytes that arrive within a short wait once `count` bytes are there (or the time is up).
    QByteArray Read(int count)
    {
        // Polls in steps of 20 ms, for at most 150 rounds, and returns as soon as `count` bytes
        // are there. A chunk may hold more than was asked for, and the extra bytes are returned
        // too, so an exact comparison notices them. Bytes that arrive later stay queued for the
        // next call.
        QByteArray got;
        for (int waited = 0; got.size() < count && waited < 3000; waited += 20) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                const ssize_t n = ::read(fd_, buffer, sizeof buffer);
                if (n > 0) got.append(buffer, n);
            }
        }
        return got;
    }

private:
    QProcess socat_;
    QString till_, display_;
    bool started_ = false;
    int fd_ = -1;
};

TEST_F(DeviceSettings, TheDisplayShowsTheTotalAfterEveryLineChangeAndClearsWhenTheTillCloses)
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "socat is not installed (scripts/deps.sh installs it): no pseudo-terminal pair for the display";
    TPtyPair pty(Folder());
    ASSERT_TRUE(pty.Started());
    ini().WriteString("COM_KX", "COM1", pty.TillEnd());
    ini().WriteInteger("F_xp", "COM_KX", 1);
    OpenCustomerDisplay();
    ASSERT_TRUE(KX_Open);
    // Opening clears the display. This byte has to be read here, or it would stand in front of the
    // first total.
    EXPECT_EQ(pty.Read(1), QByteArray("\x0C"));
    // The steps build on each other and must run in this order. At 12.50 a piece, two scans give
    // 12.5 and 25, Delete goes back to 12.5 and Insert brings the total to 0. Trailing zeros are
    // not sent.
    const struct {
        std::function<void()> change;
        QByteArray shown;
    } steps[] = {
        {[&] { Scan(QStringLiteral("6901234567120")); }, QByteArray("\x1Bs2\x1BQA12.5\r")},
        {[&] { Scan(QStringLiteral("6901234567120")); }, QByteArray("\x1Bs2\x1BQA25\r")},
        {[&] { QTest::keyClick(form->AdvEdit1, Qt::Key_Delete); }, QByteArray("\x1Bs2\x1BQA12.5\r")},
        {[&] { QTest::keyClick(form->AdvEdit1, Qt::Key_Insert); }, QByteArray("\x1Bs2\x1BQA0\r")},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(pty.Read(step.shown.size()), step.shown);
    }
    TScriptedUiHandler ui;
    ui.expectMessage(QString(), QStringLiteral("是否要退出POS销售?")).answer(QMessageBox::Yes);
    form->close();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(pty.Read(1), QByteArray("\x0C"));
}

// A member at the rate 0.95: 37.10 becomes 35.245 and 159.70 becomes 151.715. The cashier, the pole
// display and the receipt all see the cents the till charges, and the total is the sum of the lines.
TEST_F(DeviceSettings, AMembersRateGivesTheSameCentsOnTheLinesTheDisplayAndTheReceipt)
{
    addProduct({"P371", "奶瓶", "6901234563710", "", "个", "", 37.10, 0, 0});
    addProduct({"P597", "安全座椅", "6901234565970", "", "个", "", 159.70, 0, 0});
    addStock("P371", "主仓库", 10);
    addStock("P597", "主仓库", 10);
    // The member price is set equal to the retail price, so the rate 0.95 is the one thing that
    // lowers the amounts.
    serverSql("update PartBasic set P_Member_Price = P_RetailPrice where P_ID in ('P371', 'P597');"
              "insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx) values ('金卡会员', 0.95, 10, 0, 1000);"
              "insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, zdsj, M_Tel) "
              "values ('M95', '周琳', '金卡会员', 0, 0, 0, 0, '13900000095');"
              "insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
    Uses_ID = Chain_ID = QStringLiteral("01");
    POSws = 2;
    POSws_zt = false;
    const QString printer = Folder() + QStringLiteral("/receipt.prn");
    // Creates the empty file and closes it, so that the path exists as a device before the receipt
    // is written to it.
    QFile device(printer);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    ini().WriteString("F_xp", "Print_Name", printer);
    ini().WriteInteger("F_xp", "RadioButton1", 3);
    ini().WriteBool("F_jz", "CheckBox1", true);
    // Without socat just the display checks drop out; the lines, the checkout and the receipt are
    // still tested.
    const bool withDisplay = !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
    std::unique_ptr<TPtyPair> pty;
    if (withDisplay) {
        pty = std::make_unique<TPtyPair>(Folder());
        ASSERT_TRUE(pty->Started());
        ini().WriteString("COM_KX", "COM1", pty->TillEnd());
        ini().WriteInteger("F_xp", "COM_KX", 1);
        OpenCustomerDisplay();
        EXPECT_EQ(pty->Read(1), QByteArray("\x0C"));
    }
    // The member is put straight into the form's fields, without a search, so the rate is in force
    // before the first scan.
    form->hyid = QStringLiteral("M95");
    form->hymc = QStringLiteral("周琳");
    form->hylx = QStringLiteral("金卡会员");
    form->lxdh = QStringLiteral("13900000095");
    form->hyzk = 0.95;

    // Each line is rounded before it is added: 35.25 + 35.25 + 151.72 = 222.22. Adding the
    // unrounded 35.245 twice and 151.715 would give 222.205, a cent less once rounded.
    const struct {
        const char* barcode;
        const char* line;     // the new line's 售价 and 总金额
        const char* total;    // 本单总额
        QByteArray shown;     // the display's total
    } scans[] = {{"6901234563710", "35.25", "35.25", "\x1Bs2\x1BQA35.25\r"},
                 {"6901234563710", "35.25", "70.50", "\x1Bs2\x1BQA70.5\r"},
                 {"6901234565970", "151.72", "222.22", "\x1Bs2\x1BQA222.22\r"}};
    int row = 0;
    for (const auto& scan : scans) {
        Scan(QString::fromLatin1(scan.barcode));
        ++row;
        // Scanning the same bottle again adds a row and does not raise a quantity. The new row is
        // the current one, which the field checks below rely on.
        ASSERT_EQ(form->CDS_Ls.RecordCount(), row);
        EXPECT_EQ(form->CDS_Ls.FieldByName(QStringLiteral("zhj")).AsMoney(), engine::Money::fromDouble(atof(scan.line)));
        EXPECT_EQ(form->CDS_Ls.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromDouble(atof(scan.line)));
        EXPECT_EQ(form->Edit_Zje->text(), QString::fromLatin1(scan.total));
        if (withDisplay) {
            EXPECT_EQ(pty->Read(scan.shown.size()), scan.shown);
        }
    }

    TScriptedUiHandler ui;
    ui.onDialog("F_jz", [](QDialog* d) {
        TF_jz* w = static_cast<TF_jz*>(d);
        EXPECT_EQ(w->Label_ysje->text(), QStringLiteral("222.22"));
        // Selects what the field already holds, so that typing 300 replaces it. The change is then
        // 300 - 222.22 = 77.78.
        w->AdvEdit_xj->selectAll();
        TypeText(w->AdvEdit_xj, QStringLiteral("300"));
        EXPECT_EQ(w->Label_zlje->text(), QStringLiteral("77.78"));
        QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
    ASSERT_TRUE(ui.done());
    // The amount received is stored as 222.22, not as the 300 handed over.
    EXPECT_EQ(serverScalar("select YS_je || '|' || SS_je || '|' || InvoiceNO from PJ_CK"), "222.22|222.22|13900000095");
    const QByteArray printed = Recorded(printer);
    // The printer receives GBK bytes, so each expected line is converted before the search. The
    // spaces belong to the check because they place the columns.
    for (const char* line : {"         1      35.25   35.25  \n", "         1      151.72  151.72 \n", "金额合计:222.22\n",
                             "实收金额:222.22\n", "现金支付:300.00\n", "找零金额:77.78\n"})
        EXPECT_TRUE(printed.contains(ToGbk(QString::fromUtf8(line)))) << line;
    // A search alone would pass with a single bottle line; the count proves that both scans were
    // printed.
    EXPECT_EQ(printed.count(ToGbk(QStringLiteral("         1      35.25   35.25  \n"))), 2);
}

} // namespace
