// Event text messages: templates, the send dialog and its checks, the send jobs and their log rows,
// the settings with the start-up log-in, against the real server and the local gateway.
#include "common/shop_connection.h"
#include "sms_gateway/sms_gateway_fixture.h"

#include "common/core/public_globals.h"
#include "common/core/scrambler.h"
#include "common/data/client_data_set.h"
#include "common/settings/ini_file.h"
#include "common/sms/f_send_sms.h"
#include "common/sms/sms_jobs.h"
#include "common/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

// --- templates -------------------------------------------------------------------------------------

TEST(SmsTemplate, FillsEveryPlaceholderAndKeepsUnknownOnes)
{
    // Money is held in ten-thousandths, so 1005000 is 100.5. The filled text drops trailing zeros,
    // keeps the sign and shows a zero amount as 0.
    Thyxx_SMS v;
    v.hykh = QStringLiteral("HY001");
    v.hymc = QStringLiteral("王小丫");
    v.jfje = engine::Money::fromRaw(1005000);  // 100.5
    v.xfje = engine::Money::fromUnits(88);
    v.knje = engine::Money::fromRaw(1234567);  // 123.4567
    v.ljxf = engine::Money::fromRaw(-25000);   // -2.5
    v.bcjf = 12;
    v.dqjf = 340;
    v.zsje = engine::Money::fromUnits(0);
    v.hysr = QStringLiteral("农历08-15");
    v.dhjf = 50;
    v.khmc = QStringLiteral("宝贝屋");
    v.ysje = engine::Money::fromRaw(100);      // 0.01
    v.ssje = engine::Money::fromUnits(1000);
    v.yhje = engine::Money::fromRaw(5000);     // 0.5
    v.qkje = engine::Money::fromUnits(7);
    // <会员姓名> stands in the text twice, so each occurrence has to be replaced, not just the first.
    // <会员电话> is not a known placeholder and stays as written.
    v.SMS_nr = QStringLiteral("<会员卡号>|<会员姓名>|<交费金额>|<消费金额>|<累计消费>|<本次积分>|<当前积分>|<卡内余额>|"
                              "<赠送金额>|<当前日期>|<当前时间>|<会员生日>|<兑换积分>|<客户名称>|<应收金额>|<实收金额>|"
                              "<优惠金额>|<欠款金额>|<会员电话>|<会员姓名>");
    // A fixed moment with one-digit parts shows the padding: the expected text has 03, 08, 09, 05
    // and 07.
    const QDateTime now(QDate(2026, 3, 8), QTime(9, 5, 7));
    EXPECT_EQ(FillSmsTemplate(v, now),
              QStringLiteral("HY001|王小丫|100.5|88|-2.5|12|340|123.4567|0|2026-03-08|09:05:07|农历08-15|50|宝贝屋|0.01|1000|"
                             "0.5|7|<会员电话>|王小丫"));
}

TEST(SmsTemplate, TopUpGreetingShowsTheBalanceWithoutDecimals)
{
    Thyxx_SMS v;
    v.hymc = QStringLiteral("李");
    v.knje = engine::Money::fromUnits(100);
    v.SMS_nr = QStringLiteral("<会员姓名>您好，充值成功，余额<卡内余额>元");
    // The current time may be passed here because the template has no date or time placeholder.
    EXPECT_EQ(FillSmsTemplate(v, QDateTime::currentDateTime()), QStringLiteral("李您好，充值成功，余额100元"));
}

TEST(SmsTemplate, TextChecksRunInTheirOrderAndPointAtTheCharacter)
{
    // Each row drops the character the row before was refused for, which reveals the order "#",
    // "%", "&", "[", "]", whatever their places in the text. Positions count from 0, so "#" in
    // "a]b[c&d%e#" is at 9; -1 means there is no character to point at.
    struct TCase {
        const char* text;
        const char16_t* message; // nullptr: the text passes
        int position;
    } cases[] = {
        {"", u"短信内容不能为空,请重新输入！", -1},
        {"a]b[c&d%e#", u"短信内容中存在非法字符“#”，请修改后再保存！", 9},
        {"a]b[c&d%e", u"短信内容中存在非法字符“%”，请修改后再保存！", 7},
        {"a]b[c&d", u"短信内容中存在非法字符“&”，请修改后再保存！", 5},
        {"a]b[c", u"短信内容中存在非法字符“[”，请修改后再保存！", 3},
        {"a]b", u"短信内容中存在非法字符“]”，请修改后再保存！", 1},
        {"生日快乐！(满100减20)", nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto problem = CheckSmsText(QString::fromUtf8(c.text));
        // A row without a message has to pass; the loop moves on before problem is dereferenced.
        if (!c.message) {
            EXPECT_FALSE(problem.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(problem.has_value()) << c.text;
        EXPECT_EQ(problem->message, QString::fromUtf16(c.message));
        EXPECT_EQ(problem->position, c.position) << c.text;
    }
}

TEST(SmsTemplate, CounterGoesNegativeForLongTexts)
{
    // The limit is 60 characters, counted without the blanks around the text: two characters leave
    // 58, and 61 give -1, since the counter does not stop at 0.
    EXPECT_EQ(SmsCounterText(QStringLiteral("  你好  ")), QStringLiteral("您还可以输入58个字"));
    EXPECT_EQ(SmsCounterText(QString(61, QLatin1Char('x'))), QStringLiteral("您还可以输入-1个字"));
}

// --- against the server and the gateway --------------------------------------------------------------

class SmsMessages : public ShopConnection {
protected:
    // The base SetUp comes first because it sets the program folder into which the ini file is
    // then written.
    void SetUp() override
    {
        ShopConnection::SetUp();
        ASSERT_TRUE(gateway.started);
        U_Name = QStringLiteral("张店长");
        // The gateway address is in Sys_Setup.ini, while the choice to skip the send dialog is in
        // SysSetup.ini; the two file names differ by just the underscore.
        TIniFile(QStringLiteral("Sys_Setup.ini")).WriteString(QStringLiteral("SMS"), QStringLiteral("Net"), gateway.address());
    }
    void TearDown() override
    {
        // Jobs may still be using the server and the gateway, so they have to finish before the
        // session ends. The sink is removed too, as a test may have set one that refers to its
        // local variables.
        EXPECT_TRUE(WaitForSmsJobs());
        SetSmsStatusSink({});
        ShopConnection::TearDown();
    }

    // The settings row as the text-message settings screen stores it.
    void storeSettings(bool autoLogin, const QString& password = QStringLiteral("secret"))
    {
        // The statement updates a row that has to exist already. Automatic log-in is stored as -1
        // for true and 0 for false, and the password goes in the form StoredGatewayPassword
        // produces.
        sql("update SMS_SYS set SMS_Name='shop', SMS_Pass='" + StoredGatewayPassword(password).toStdString() +
            "', Auto_dl=" + (autoLogin ? "-1" : "0") + ", hysr=1, hysr_nr='生日快乐'");
    }

    // One row of SMS_Record as text, apart from the number in sl, so that tests can compare fields
    // without a data set.
    struct TLogRow {
        QString tel, nr, mName, zt, uName, bz;
        int sl;
    };
    std::vector<TLogRow> logRows()
    {
        // The log is read through the client's own query path. Ordering by id gives the rows in
        // the order they were logged, which the tests that index them rely on.
        TClientDataSet rows;
        EXPECT_TRUE(Select_SQL(QStringLiteral("select * from SMS_Record order by id"), rows));
        std::vector<TLogRow> result;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const auto f = [&](const char* n) { return rows.FieldByName(QLatin1String(n)).AsString(); };
            result.push_back({f("Tel"), f("nr"), f("M_Name"), f("zt"), f("U_Name"), f("bz"),
                              rows.FieldByName(QStringLiteral("sl")).AsInteger()});
        }
        return result;
    }

    // Builds a top-up message for a member with a balance of 100 and a number to send to, so a
    // test has to supply just the template. Send_zt is set, and Sms_lx ends up in the bz column of
    // the log.
    Thyxx_SMS topUp(const QString& templateText)
    {
        Thyxx_SMS v;
        v.hykh = QStringLiteral("HY001");
        v.hymc = QStringLiteral("王小丫");
        v.lxdh = QStringLiteral("13800000001");
        v.knje = engine::Money::fromUnits(100);
        v.SMS_nr = templateText;
        v.Sms_lx = QStringLiteral("会员交费");
        v.Send_zt = true;
        return v;
    }

    // Declared in the derived class, so it is created after the base's server and destroyed before
    // it.
    LocalSmsGateway gateway;
};

TEST_F(SmsMessages, SettingsLoadWithoutLogInWhenAutomaticLogInIsOff)
{
    storeSettings(false);
    // SMS_dl loads the settings into the globals even when it does not log in. The content check
    // below then reports the missing log-in instead of starting one.
    SMS_dl();
    EXPECT_EQ(SMS_Name, QStringLiteral("shop"));
    EXPECT_EQ(SMS_Pass, QStringLiteral("secret"));
    EXPECT_TRUE(hysr_SMS);
    EXPECT_EQ(hysr_nr, QStringLiteral("生日快乐"));
    EXPECT_EQ(Net_Str, gateway.address());
    EXPECT_FALSE(SmsGateway().LoggedIn());
    QString reason;
    EXPECT_EQ(SMS_CheckContent(QStringLiteral("你好"), reason), SmsCode::NotLoggedIn);
}

TEST_F(SmsMessages, StartUpLogInShowsTheBalanceAndNeverThePassword)
{
    // A second gateway with its own balance takes the place of the fixture's, and the ini entry
    // has to name its address before SMS_dl reads it.
    gateway.service->Stop();
    LocalSmsGateway rich(1234);
    TIniFile(QStringLiteral("Sys_Setup.ini")).WriteString(QStringLiteral("SMS"), QStringLiteral("Net"), rich.address());
    storeSettings(true);
    QStringList statuses;
    SetSmsStatusSink([&](const QString& text) { statuses << text; });
    SMS_dl();
    // Comparing the whole list also shows that just one status was sent. A balance of 1234 appears
    // as 123, without its last digit.
    EXPECT_EQ(statuses, QStringList{QStringLiteral("短信账号登录成功；短信余额：123")});
    EXPECT_TRUE(SmsGateway().LoggedIn());

    // The account is still logged in at this point, so SMS_dl has to log in afresh with the stored
    // values for the wrong password to be noticed.
    storeSettings(true, QStringLiteral("wrong"));
    SMS_dl();
    EXPECT_EQ(statuses.last(), QStringLiteral("短信账号登录失败：密码错误！"));
    for (const QString& s : statuses)
        EXPECT_FALSE(s.contains(QLatin1String("secret")));
}

TEST_F(SmsMessages, GatewayPasswordIsStoredScrambledAndOldClearRowsStillRead)
{
    const QString stored = StoredGatewayPassword(QStringLiteral("secret"));
    EXPECT_NE(stored, QStringLiteral("secret"));
    ASSERT_TRUE(stored.startsWith(QLatin1String(kScrambledGatewayPassword)));
    // The stored form is the marker kScrambledGatewayPassword followed by the EncrypStr output
    // under the card key, so the marker is cut off before decoding. An empty password is stored as
    // an empty text without a marker.
    EXPECT_EQ(UncrypStr(stored.mid(int(qstrlen(kScrambledGatewayPassword))), CardPasswordKey()), QStringLiteral("secret"));
    EXPECT_EQ(GatewayPasswordFromStored(stored), QStringLiteral("secret"));
    EXPECT_EQ(StoredGatewayPassword(QString()), QString());
    // Old clear rows read as they stand, also those that look like scrambled text.
    for (const QString& clear : {QStringLiteral("plain-text"), QStringLiteral("888888"), QStringLiteral("ABCDEF12"),
                                 EncrypStr(QStringLiteral("secret"), CardPasswordKey())}) {
        // The marker alone decides whether a value is decoded. The last entry is real EncrypStr
        // output without it and must come back unchanged.
        EXPECT_EQ(GatewayPasswordFromStored(clear), clear) << clear.toStdString();
        // Storing such a value scrambles it once more and adds the marker, so reading takes off
        // exactly one layer.
        EXPECT_EQ(GatewayPasswordFromStored(StoredGatewayPassword(clear)), clear) << clear.toStdString();
    }
}

TEST_F(SmsMessages, DialogChecksTheTextInOrderThenSendsAndLogs)
{
    storeSettings(true);
    SMS_dl();
    TScriptedUiHandler ui;
    // The dialog is driven from inside SMS_Send_ts, through two refused texts and then a good one.
    // The messages for the refusals are scripted after this lambda but before the call.
    ui.onDialog("F_Send_SMS", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("发送短信"));
        EXPECT_EQ(Control<QLabel>(d, "Label2")->text(), QStringLiteral("HY001"));
        EXPECT_EQ(Control<QLabel>(d, "Label4")->text(), QStringLiteral("王小丫"));
        auto* memo = Control<QPlainTextEdit>(d, "Memo1");
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("王小丫您好，余额100元"));
        // The filled text has 12 characters, and 60 - 12 = 48.
        EXPECT_EQ(Control<QLabel>(d, "Label8")->text(), QStringLiteral("您还可以输入48个字"));
        auto* phone = Control<QLineEdit>(d, "AdvEdit1");
        // hasFocus() is true only in the active window, so the dialog is activated before the
        // Enter key is tested.
        QApplication::setActiveWindow(d);
        phone->setFocus();
        QTest::keyClick(phone, Qt::Key_Return);
        EXPECT_TRUE(memo->hasFocus()); // Enter moves from the number to the text

        memo->clear();
        QTest::keyClick(d, Qt::Key_F5); // empty
        TypeText(memo, QStringLiteral("  满100%返[现]"));
        QTest::keyClick(d, Qt::Key_F5); // "%" comes before "[" and "]"
        // The memo text starts with two blanks and the selection still lands on "%", so the
        // position found by the check has to fit the text as typed, not a trimmed copy.
        EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("%"));
        // A refused text leaves the dialog open so that it can be corrected.
        EXPECT_TRUE(d->isVisible());

        // The blanks around the text and the number are there to be removed: the gateway and the
        // log below have both without them.
        memo->setPlainText(QStringLiteral("  满100返现，欢迎光临  "));
        phone->setText(QStringLiteral(" 13900000002 "));
        Control<QPushButton>(d, "Button1")->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("短信内容不能为空,请重新输入！")).withIcon(QMessageBox::Information);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("短信内容中存在非法字符“%”，请修改后再保存！"));
    SMS_Send_ts(topUp(QStringLiteral("<会员姓名>您好，余额<卡内余额>元")));
    EXPECT_TRUE(ui.done());
    // SMS_Send_ts leaves the sending to a job, so neither the gateway's messages nor the log may
    // be read before the jobs are done.
    ASSERT_TRUE(WaitForSmsJobs());

    const auto sent = gateway.service->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].numbers, std::vector<std::string>{"13900000002"});
    EXPECT_EQ(QString::fromStdString(sent[0].text), QStringLiteral("满100返现，欢迎光临"));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tel, QStringLiteral("13900000002"));
    EXPECT_EQ(rows[0].nr, QStringLiteral("满100返现，欢迎光临"));
    EXPECT_EQ(rows[0].mName, QString());
    EXPECT_EQ(rows[0].zt, QStringLiteral("发送完成！"));
    // The name comes from U_Name, set in SetUp, and the remark below from the Sms_lx of the
    // message.
    EXPECT_EQ(rows[0].uName, QStringLiteral("张店长"));
    EXPECT_EQ(rows[0].sl, 1);
    EXPECT_EQ(rows[0].bz, QStringLiteral("会员交费"));
}

TEST_F(SmsMessages, CancelSendsNothingAndTheBoxRemembersNotToAsk)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_Send_SMS", [](QDialog* d) {
        auto* box = Control<QCheckBox>(d, "CheckBox1");
        EXPECT_FALSE(box->isChecked());
        // The click goes near the left edge, onto the box itself, because the middle of a wide
        // check box can lie outside its clickable part.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    SMS_Send_ts(topUp(QStringLiteral("你好")));
    EXPECT_TRUE(ui.done());
    ASSERT_TRUE(WaitForSmsJobs());
    EXPECT_TRUE(gateway.service->Messages().empty());
    // A failed send is logged as well, so an empty log shows that no job tried to send, not merely
    // that nothing arrived.
    EXPECT_TRUE(logRows().empty());
    // The choice is kept although the dialog was cancelled; a later send with this flag set skips
    // the dialog.
    EXPECT_TRUE(TIniFile(QStringLiteral("SysSetup.ini")).ReadBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send")));
}

TEST_F(SmsMessages, WithoutTheDialogABadTextIsRefusedAndAGoodOneSent)
{
    storeSettings(true);
    SMS_dl();
    // With this flag the text goes out without the dialog, but it still passes the same character
    // check.
    TIniFile(QStringLiteral("SysSetup.ini")).WriteBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), true);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("短信内容中存在非法字符“%”，请修改后再保存！"));
        SMS_Send_ts(topUp(QStringLiteral("打9折%")));
        EXPECT_TRUE(ui.done());
    }
    // No dialog or message is scripted here, since a good text has to go out without either.
    SMS_Send_ts(topUp(QStringLiteral("<会员姓名>充值成功")));
    ASSERT_TRUE(WaitForSmsJobs());
    const auto sent = gateway.service->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(sent[0].text), QStringLiteral("王小丫充值成功"));
    // The one row belongs to the good text; the refused one did not reach the log.
    EXPECT_EQ(logRows().size(), 1u);
}

TEST_F(SmsMessages, EmptyTemplateSendsAndLogsNothing)
{
    // A template of blanks counts as empty. It ends quietly, before the dialog or the message
    // about an empty text, neither of which is scripted.
    SMS_Send_ts(topUp(QStringLiteral("   ")));
    ASSERT_TRUE(WaitForSmsJobs());
    EXPECT_TRUE(logRows().empty());
}

TEST_F(SmsMessages, FailedCheckAndLostLogInAreLoggedNotSent)
{
    storeSettings(true);
    SMS_dl();
    gateway.service->SetBannedWords({"赌博"});
    // SendSms is called directly and does its work on this thread, so the log can be read below
    // without waiting for jobs.
    TF_Send_SMS::SendSms(CurrentSmsAccount(), U_Name, QStringLiteral("13800000001"), QStringLiteral("网上赌博"), QStringLiteral("客户消费"));
    // No automatic log-in: the gateway's restart is not mended.
    SmsGateway().Logout();
    // A copy is changed, so the account held in the settings keeps its automatic log-in. With the
    // session gone and autoLogin off, the send has to fail and be logged.
    TSmsAccount manual = CurrentSmsAccount();
    manual.autoLogin = false;
    TF_Send_SMS::SendSms(manual, U_Name, QStringLiteral("13800000001"), QStringLiteral("你好"), QStringLiteral("客户消费"));
    EXPECT_TRUE(gateway.service->Messages().empty());
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    // The status column holds the reason for the failure, with the banned word the gateway named.
    EXPECT_EQ(rows[0].zt, QStringLiteral("短信内容含有屏蔽词(赌博)"));
    EXPECT_EQ(rows[1].zt, QStringLiteral("用户未登录！"));
    for (const auto& row : rows)
        EXPECT_FALSE(row.nr.contains(QLatin1String("secret")) || row.zt.contains(QLatin1String("secret")));
}

TEST_F(SmsMessages, AutomaticAccountLogsInAgainAfterTheGatewayEndedTheSession)
{
    storeSettings(true);
    SMS_dl();
    // The sessions end on the gateway's side, without a Logout on the client. The send has to
    // notice this, log in again and deliver the message once, as the count of 1 shows.
    gateway.service->EndAllSessions();
    const auto result = TF_Send_SMS::SendSms(CurrentSmsAccount(), U_Name, QStringLiteral("13800000001"),
                                             QStringLiteral("你好"), QStringLiteral("客户消费"));
    EXPECT_TRUE(result.sent());
    EXPECT_EQ(gateway.service->Messages().size(), 1u);
}

TEST_F(SmsMessages, TwoSendsAtOnceKeepTheirNumbersAndTextsApart)
{
    storeSettings(true);
    SMS_dl();
    // Each job captures its own copy of the account, and SendSms takes all it needs as arguments,
    // so parallel jobs have no shared settings to mix up.
    const TSmsAccount account = CurrentSmsAccount();
    constexpr int kEach = 6;
    for (int i = 0; i < kEach; ++i) {
        StartSmsJob([account, i] {
            // Sender, number and text share a prefix and an index: i = 3 gives 13800000003 with
            // "甲3" here and 13900000003 with "乙3" in the other job. A mix-up of two jobs therefore
            // shows in a single message.
            TF_Send_SMS::SendSms(account, QStringLiteral("甲"), QStringLiteral("1380000000%1").arg(i), QStringLiteral("甲%1").arg(i),
                                 QStringLiteral("客户消费"));
        });
        StartSmsJob([account, i] {
            TF_Send_SMS::SendSms(account, QStringLiteral("乙"), QStringLiteral("1390000000%1").arg(i), QStringLiteral("乙%1").arg(i),
                                 QStringLiteral("会员交费"));
        });
    }
    ASSERT_TRUE(WaitForSmsJobs());
    const auto sent = gateway.service->Messages();
    ASSERT_EQ(sent.size(), 2u * kEach);
    // Jobs may finish in a different order from their start, so each message is checked against
    // itself and not against a position in the list.
    for (const auto& message : sent) {
        ASSERT_EQ(message.numbers.size(), 1u);
        const QString number = QString::fromStdString(message.numbers[0]);
        const QString text = QString::fromStdString(message.text);
        const QString who = number.startsWith(QLatin1String("138")) ? QStringLiteral("甲") : QStringLiteral("乙");
        EXPECT_EQ(text, who + number.right(1));
    }
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u * kEach);
    for (const auto& row : rows) {
        EXPECT_EQ(row.zt, QStringLiteral("发送完成！"));
        // The same rule holds for the log: sender plus the last digit of the number gives the
        // text, so a row made from two jobs would not fit.
        EXPECT_EQ(row.nr, row.uName + row.tel.right(1));
        EXPECT_EQ(row.bz, row.uName == QStringLiteral("甲") ? QStringLiteral("客户消费") : QStringLiteral("会员交费"));
    }
}

TEST_F(SmsMessages, OwnersTelephonesComeFromTheParameters)
{
    // Sys_Setup is a database table here, not the ini file of that name; Load_Sms copies its Tel
    // value to Yybb_Tel.
    sql("update Sys_Setup set Tel='13700000000'");
    Load_Sms();
    EXPECT_EQ(Yybb_Tel, QStringLiteral("13700000000"));
}

} // namespace

namespace {

// A gateway that notes who calls it: it finds a job whose check and send another caller came
// between, and counts the log-ins. Each call takes a moment, so unlocked callers would overlap.
class TProbeGateway : public TSmsGateway {
public:
    int Login(const QString&, const QString&, const QString&) override
    {
        // Like the other calls that pass nullptr, a log-in clears last, so one that falls between
        // a job's check and its send is counted there.
        Note(nullptr);
        ++logins;
        loggedIn = true;
        return 0;
    }
    void Logout() override
    {
        Note(nullptr);
        loggedIn = false;
    }
    bool LoggedIn() const override { return loggedIn; }
    int CheckContent(const QString& text, QString&) override
    {
        // Remembers the checked text, which MultiSend expects to find unchanged.
        Note(&text);
        return 0;
    }
    int MultiSend(const QStringList&, const QString& text, QStringList&) override
    {
        // Compared before Note clears it. After another job's check last holds that job's text,
        // after another kind of noted call it is empty; both differ from this text.
        if (last != text)
            ++interleaved; // someone else called between this job's check and its send
        Note(nullptr);
        return 0;
    }
    int QueryPoints(int& points) override
    {
        Note(nullptr);
        points = 0;
        return 0;
    }
    int ModifyPassword(const QString&) override { return 0; }

    // The counters and the flag are atomic because workers change them and the test reads them.
    std::atomic<int> logins{0};
    std::atomic<int> interleaved{0};
    std::atomic<bool> loggedIn{false};

private:
    // Records the call and then sleeps, which widens the gap in which an unlocked caller could get
    // between a check and its send.
    void Note(const QString* text)
    {
        last = text ? *text : QString();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A plain string without a lock of its own: it relies on the callers to serialise the noted
    // calls.
    QString last;
};

class SmsGatewayLocking : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto gateway = std::make_unique<TProbeGateway>();
        // Ownership passes to SetSmsGatewayForTests, so this raw pointer is good only until
        // TearDown replaces the gateway.
        probe = gateway.get();
        SetSmsGatewayForTests(std::move(gateway));
    }
    void TearDown() override
    {
        // The jobs use the probe, so they have to end before it is taken away.
        EXPECT_TRUE(WaitForSmsJobs());
        SetSmsGatewayForTests(nullptr);
    }
    TProbeGateway* probe = nullptr;
    // The probe ignores these values; what counts is the last one, which allows jobs to log in by
    // themselves. The tests use CheckAndSend, because SendSms also writes log rows and this
    // fixture has no server.
    const TSmsAccount account{QStringLiteral("shop"), QStringLiteral("secret"), QStringLiteral("127.0.0.1:1"), true};
};

TEST_F(SmsGatewayLocking, CheckAndSendOfOneMessageAreNeverSplitByAnotherCaller)
{
    // Twelve jobs with different texts make another job's check recognisable. A lock around each
    // gateway call would not be enough: it has to cover the check and the send together.
    for (int i = 0; i < 12; ++i)
        StartSmsJob([this, i] { CheckAndSend(account, QStringLiteral("13800000001"), QStringLiteral("第%1条").arg(i)); });
    // Meanwhile the UI thread logs in again and asks for the balance, as the settings screen does.
    for (int i = 0; i < 10; ++i) {
        // Both calls reach the probe through Login and QueryPoints, which clear the remembered
        // text, so they too have to wait until a job's pair is finished.
        SMS_dl(account.user, account.password, account.addresses);
        int points = 0;
        SMS_Cxye(points);
    }
    ASSERT_TRUE(WaitForSmsJobs());
    EXPECT_EQ(probe->interleaved.load(), 0);
}

TEST_F(SmsGatewayLocking, WorkersLogInOnceAndOnlyWhenNotLoggedIn)
{
    // All eight jobs start while the probe is logged out. One logs in and the rest have to find
    // that done, so testing for a log-in and logging in must happen under one lock; otherwise two
    // jobs could both see false.
    for (int i = 0; i < 8; ++i)
        StartSmsJob([this, i] { CheckAndSend(account, QStringLiteral("13800000001"), QStringLiteral("第%1条").arg(i)); });
    ASSERT_TRUE(WaitForSmsJobs());
    EXPECT_EQ(probe->logins.load(), 1);

    TSmsAccount manual = account;
    manual.autoLogin = false;
    // Without this the session left by the jobs would still be open, and the missing log-in would
    // prove nothing.
    SmsGateway().Logout();
    CheckAndSend(manual, QStringLiteral("13800000001"), QStringLiteral("你好"));
    EXPECT_EQ(probe->logins.load(), 1); // an account without automatic log-in is not logged in by a job
}

} // namespace
