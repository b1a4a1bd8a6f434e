// The mass text-message window, its password dialog, the owner's text and the phone imports, driven
// as a person drives them against the real server and the local gateway started in the test.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "sms_gateway/sms_gateway_fixture.h"

#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/members/sms/f_sms.h"
#include "backoffice/members/sms/f_sms_excel.h"
#include "backoffice/members/sms/f_sms_pass.h"
#include "backoffice/members/sms/f_sms_txt.h"
#include "backoffice/members/sms/f_yybb_sms.h"
#include "common/core/scrambler.h"
#include "common/grid/save_excel.h"
#include "common/members/member_list.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/sms_settings.h"
#include "common/sms/u_sms.h"
#include "platform/raw_print/gbk_text.h"

#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// Types a text of several lines into a memo as a person does: Enter between the lines.
void TypeLines(QPlainTextEdit* memo, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Enter comes before every line but the first, so n lines get n-1 breaks. A text ending in
        // a break therefore leaves the cursor on an empty last line.
        if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
        TypeText(memo, lines.at(i));
    }
}

// Each test gets a fixture object of its own, and with it a gateway of its own. The tests click in
// a window, wait with Idle until the gateway work has ended, and then compare three places: the
// window, the rows in the database and the messages the gateway took in.
class SmsScreens : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // A gateway that did not start ends the set-up here, and the test body is skipped. The
        // address is written under the key Net, which serves network 0.
        ASSERT_TRUE(gateway.started);
        iniNet(QStringLiteral("Net"), gateway.address());
    }
    void TearDown() override
    {
        // Jobs still running are waited for before the session under them is taken down. The check
        // is an EXPECT, so the base tear-down runs even when the wait fails.
        EXPECT_TRUE(WaitForSmsJobs());
        MasterDataSession::TearDown();
    }

    // Writes an address list into the SMS section of the settings file: the key Net belongs to
    // network 0, Net1 to network 1.
    void iniNet(const QString& key, const QString& addresses)
    {
        TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString(QStringLiteral("SMS"), key, addresses);
    }
    // The settings row as a shop that logged in before keeps it.
    void storeAccount(bool autoLogin)
    {
        // An update, so the SMS_SYS row must already be there. The password passes through
        // StoredGatewayPassword because the column holds the scrambled form. Switch columns keep
        // -1 for on and 0 for off.
        sql("update SMS_SYS set SMS_Name='shop', SMS_Pass='" + StoredGatewayPassword(QStringLiteral("secret")).toStdString() +
            "', Auto_dl=" + (autoLogin ? "-1" : "0"));
    }
    // A click merely starts the gateway work, and its answer arrives later. Results may be checked
    // once Busy() has turned false; the wait gives up at 10000.
    static bool Idle(const TF_SMS& form) { return WaitUntil([&] { return !form.Busy(); }, 10000); }

    // A failing ASSERT leaves just this helper, not the test that called it, so callers go on to
    // their own checks.
    void logIn(TF_SMS& form, const QString& user, const QString& password)
    {
        Retype(form.Edit_Name, user);
        Retype(form.Edit_Pass, password);
        form.Button_Dl->click();
        ASSERT_TRUE(Idle(form));
    }

    // Both memos are emptied by select-all and Delete before typing, so one window can serve
    // several cases. An empty argument leaves its memo empty.
    void typeMessage(TF_SMS& form, const QString& numbers, const QString& message)
    {
        form.Memo_Tel->setFocus();
        form.Memo_Tel->selectAll();
        QTest::keyClick(form.Memo_Tel, Qt::Key_Delete);
        TypeLines(form.Memo_Tel, numbers);
        form.Memo_SMS->setFocus();
        form.Memo_SMS->selectAll();
        QTest::keyClick(form.Memo_SMS, Qt::Key_Delete);
        TypeLines(form.Memo_SMS, message);
    }

    // Reads the newest log row, the one with the highest id. The argument is pasted into the
    // select as it is; callers that need several columns join them with || into one value.
    std::string logRow(const char* columns) { return value(std::string("select ") + columns + " from SMS_Record order by id desc limit 1"); }

    // Built before SetUp runs. Accounts, banned words, refused prefixes and received messages live
    // in it and so start afresh with every test.
    LocalSmsGateway gateway;
};

// --- log-in, balance, content check --------------------------------------------------------------------

TEST_F(SmsScreens, LogInAnswersEachGatewayCodeAndStoresTheAccountOnlyOnSuccess)
{
    // Network 1 has an address list of its own where nothing answers.
    iniNet(QStringLiteral("Net1"), QStringLiteral("127.0.0.1:1"));
    // Each case names the network to ask, the message to expect and the field that must hold the
    // focus afterwards, which is the one to correct. When no gateway answers, the focus goes to
    // the name.
    struct TCase {
        const char* what;
        const char* user;
        const char* password;
        int network;
        const char16_t* message;
        const char* focus;
    } cases[] = {
        {"no such user", "nobody", "secret", 0, u"用户名不存在或错误，请重新输入！", "Edit_Name"},
        {"wrong password", "shop", "wrong", 0, u"密码错误，请重新输入！", "Edit_Pass"},
        {"no gateway answers", "shop", "secret", 1, u"登录出错,请检查网络！", "Edit_Name"},
    };
    TF_SMS form;
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.ComboBox_Net->setCurrentIndex(c.network);
        // The handler must know its message before the click, because the box opens while logIn is
        // still waiting. A handler per case ties a message that never came to the case that
        // expected it.
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf16(c.message));
        logIn(form, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_EQ(FocusName(&form), QString::fromLatin1(c.focus));
        // The stored name is still empty after every failed case, so a wrong account can't replace
        // anything in the settings row.
        EXPECT_EQ(value("select SMS_Name from SMS_SYS"), "");
    }

    form.ComboBox_Net->setCurrentIndex(0);
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("登录成功！"));
    // The blanks around the name are cut off before the name is sent and stored: the row below
    // reads "shop|0", where 0 is the index of the chosen network.
    logIn(form, QStringLiteral(" shop "), QStringLiteral("secret"));
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The log-in fills in the balance by itself; the balance button was not pressed here.
    EXPECT_EQ(form.Label_Ye->text(), QStringLiteral("100条"));
    EXPECT_EQ(value("select SMS_Name || '|' || Net from SMS_SYS"), "shop|0");
    // The password is kept scrambled, never in the clear.
    const QString stored = QString::fromStdString(value("select SMS_Pass from SMS_SYS"));
    EXPECT_TRUE(stored.startsWith(QLatin1String(kScrambledGatewayPassword)));
    EXPECT_FALSE(stored.contains(QLatin1String("secret")));
    EXPECT_EQ(GatewayPasswordFromStored(stored), QStringLiteral("secret"));
    // The two globals carry the account in the clear while the program runs; the scrambled form is
    // for the database.
    EXPECT_EQ(SMS_Name, QStringLiteral("shop"));
    EXPECT_EQ(SMS_Pass, QStringLiteral("secret"));
    // The log-in leaves the address list in the settings file as it was.
    EXPECT_EQ(TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).ReadString(QStringLiteral("SMS"), QStringLiteral("Net")),
              gateway.address());
    EXPECT_EQ(form.Edit_Pass->echoMode(), QLineEdit::Password);
}

TEST_F(SmsScreens, EmptyAccountFieldsAreRefusedBeforeTheGatewayIsAsked)
{
    TF_SMS form;
    form.show();
    TScriptedUiHandler ui;
    // The two messages are expected in this order, one for each press of the log-in button.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("用户名称不能为空,请重新输入！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("用户密码不能为空,请重新输入！"));
    // A name made of blanks counts as empty. The name is checked before the password, so the first
    // press complains about the name although both are empty.
    Retype(form.Edit_Name, QStringLiteral("  "));
    form.Button_Dl->click();
    EXPECT_EQ(FocusName(&form), QStringLiteral("Edit_Name"));
    Retype(form.Edit_Name, QStringLiteral("shop"));
    // Enter in the name field moves on to the password and does not start a log-in.
    QTest::keyClick(form.Edit_Name, Qt::Key_Return);
    EXPECT_EQ(FocusName(&form), QStringLiteral("Edit_Pass"));
    form.Button_Dl->click();
    EXPECT_EQ(FocusName(&form), QStringLiteral("Edit_Pass"));
    // No job was started by either refusal, so there is nothing to wait for.
    EXPECT_FALSE(form.Busy());
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

TEST_F(SmsScreens, BalanceShowsMessagesLeftOrAsksForTheLogIn)
{
    TF_SMS form;
    form.show();
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("用户未登录，请先登录！"));
        form.Button_Ye->click();
        // Checked straight after the click, while the question to the gateway is still under way.
        // The button stays disabled until the answer is in, which keeps a second question from
        // being started.
        EXPECT_TRUE(form.Busy());
        EXPECT_FALSE(form.Button_Ye->isEnabled());
        ASSERT_TRUE(Idle(form));
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(form.Label_Ye->text(), QStringLiteral("0条"));
    }
    // Logs in past the window, through the same function the program uses; 0 means success. The
    // window then finds the session open.
    ASSERT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), gateway.address()), 0);
    // The account now holds 4567 points. Ten points make one message and the rest is dropped, so
    // the label shows 456 and not 457.
    gateway.service->AddAccount("shop", "secret", 4567);
    form.Button_Ye->click();
    ASSERT_TRUE(Idle(form));
    EXPECT_TRUE(form.Button_Ye->isEnabled());
    EXPECT_EQ(form.Label_Ye->text(), QStringLiteral("456条"));
}

// A gateway whose content check refuses without naming the part: the local gateway always names it.
class TReasonWithoutParentheses : public TSmsGateway {
public:
    int Login(const QString&, const QString&, const QString&) override { return 0; }
    void Logout() override {}
    // Claims an open session, so the check goes straight to CheckContent and no account is needed.
    bool LoggedIn() const override { return true; }
    // The refusal carries a reason without parentheses, for which EnclosedRefusedText finds
    // nothing to select.
    int CheckContent(const QString&, QString& reason) override
    {
        reason = QStringLiteral("内容不合规");
        return SmsCode::ContentInvalid;
    }
    int MultiSend(const QStringList&, const QString&, QStringList&) override { return SmsCode::NetworkError; }
    // Sets the caller's balance to 0 and returns that same 0 as the success code.
    int QueryPoints(int& points) override { return points = 0; }
    int ModifyPassword(const QString&) override { return 0; }
};

TEST_F(SmsScreens, ContentCheckPassesRefusesWithTheNamedPartSelectedOrAsksForTheLogIn)
{
    gateway.service->SetBannedWords({"赌博"});
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Custom);
    struct TCase {
        const char* what;
        bool loggedIn;
        const char16_t* text;
        const char16_t* message;
        const char16_t* selected;
    } cases[] = {
        {"not logged in", false, u"周末促销", u"用户未登录，请先登录！", u""},
        {"passes", true, u"周末促销", u"检查完成，输入内容全部合法！", u""},
        {"refused with the word named", true, u"周末赌博促销", u"短信内容含有屏蔽词(赌博)", u"赌博"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored switch decides the case. With automatic log-in on, the check opens the
        // session itself from the stored account; with it off, the operator is asked to log in.
        storeAccount(c.loggedIn);
        // Ends the session a case before may have opened; otherwise the log-in part of this case
        // would not be exercised.
        SmsGateway().Logout();
        typeMessage(form, QStringLiteral("13800000001"), QString::fromUtf16(c.text));
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf16(c.message));
        form.Button_CheckContent->click();
        ASSERT_TRUE(Idle(form));
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        // A refusal selects the named word inside the message, here "赌博" in "周末赌博促销". In the other
        // cases nothing may be selected.
        EXPECT_EQ(form.Memo_SMS->textCursor().selectedText(), QString::fromUtf16(c.selected));
    }

    SetSmsGatewayForTests(std::make_unique<TReasonWithoutParentheses>());
    // The message itself holds parentheses but the reason does not. That tells apart a search in
    // the reason, which is wanted, from one in the message, which would select "促销".
    typeMessage(form, QStringLiteral("13800000001"), QStringLiteral("周末(促销)"));
    // Clears any selection first, so an empty selection at the end is the work of the check.
    form.Memo_SMS->moveCursor(QTextCursor::End);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("内容不合规"));
        form.Button_CheckContent->click();
        ASSERT_TRUE(Idle(form));
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(form.Memo_SMS->textCursor().selectedText(), QString());
    // Takes the test's own gateway out again, so it can't answer in a later test.
    SetSmsGatewayForTests(nullptr);
}

// --- sending -----------------------------------------------------------------------------------------

TEST_F(SmsScreens, ABatchGoesOutInOneSendAndIsLoggedOnceWithTheRefusedNumbers)
{
    storeAccount(true);
    // Numbers beginning with 199 are turned down by the gateway, so one batch holds both accepted
    // and refused numbers.
    gateway.service->SetRefusedPrefixes({"199"});
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Custom);
    // Four lines: a good number, a refused one, an empty line and a good one with blanks around
    // it. The count takes lines and not numbers, hence 4.
    typeMessage(form, QStringLiteral("13800000001\n19900000002\n\n 13800000003 "), QStringLiteral("  店庆八折  "));
    EXPECT_EQ(form.Label_TelCount->text(), QStringLiteral("共有4个电话"));
    form.Button_Send->click();
    ASSERT_TRUE(Idle(form));

    const auto messages = gateway.service->Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The empty line was left out and the blanks were cut off before sending; the refused number
    // did not become part of the message. One message with two numbers also shows that the batch
    // was not sent number by number.
    EXPECT_EQ(messages[0].numbers, (std::vector<std::string>{"13800000001", "13800000003"}));
    EXPECT_EQ(messages[0].text, "店庆八折");
    // View 1 shows the result and takes the place of the entry view; Button_Back returns to view
    // 0.
    EXPECT_EQ(form.SendViews->currentIndex(), 1);
    EXPECT_EQ(form.Memo_Resut->toPlainText(), QStringLiteral("部分号码或全部号码群发被拒绝！\n发送失败的号码：\n19900000002"));
    EXPECT_EQ(value("select count(*) from SMS_Record"), "1");
    // The log keeps the numbers as they were typed, with the refused one, the empty line and the
    // blank inside the text. Just the two ends of the whole text are trimmed.
    EXPECT_EQ(logRow("Tel"), "13800000001\n19900000002\n\n 13800000003");
    EXPECT_EQ(logRow("nr || '|' || M_Name || '|' || U_Name || '|' || sl || '|' || bz"), "店庆八折||admin|1|自定义发送");
    // The state column holds the same text as the result memo, refused numbers included.
    EXPECT_EQ(logRow("zt"), "部分号码或全部号码群发被拒绝！\n发送失败的号码：\n19900000002");
    form.Button_Back->click();
    EXPECT_EQ(form.SendViews->currentIndex(), 0);
}

TEST_F(SmsScreens, AMessageOverOneHundredTwentyCharactersIsSentOnlyWhenTheOperatorAgrees)
{
    storeAccount(true);
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Custom);
    // One character above the limit of 120.
    typeMessage(form, QStringLiteral("13800000001"), QString(121, QChar(0x597D)));
    {
        TScriptedUiHandler ui;
        // No is the default, so a careless Enter does not send. Answering No must leave everything
        // untouched: no job is started and no log row is written.
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("短信内容过长，可能会导致内容接收不全，是否继续?"))
            .withDefault(QMessageBox::No)
            .answer(QMessageBox::No);
        form.Button_Send->click();
        EXPECT_TRUE(ui.done());
    }
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(value("select count(*) from SMS_Record"), "0");
    // 120 characters go without the question.
    QTest::keyClick(form.Memo_SMS, Qt::Key_Backspace);
    // The Backspace took away one of the 121 characters. No scripted answer is waiting now, so the
    // send has to go through without a question.
    form.Button_Send->click();
    ASSERT_TRUE(Idle(form));
    ASSERT_EQ(gateway.service->Messages().size(), 1u);
    EXPECT_EQ(form.Memo_Resut->toPlainText(), QStringLiteral("发送完成！"));
}

TEST_F(SmsScreens, TheNumberCheckSelectsTheFirstIllegalLine)
{
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Custom);
    TScriptedUiHandler ui;
    // Three messages for three clicks: the first finds no number, the second an illegal one, the
    // third a legal list.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入发送短信手机号码！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("有非法的手机号[2380000000]，请修改后再发送短信！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("检查完成，所有手机号全部合法！"));
    form.Button_CheckTel->click();
    typeMessage(form, QStringLiteral("13800000001\n\n2380000000\n1"), QString());
    form.Button_CheckTel->click();
    EXPECT_EQ(form.Memo_Tel->textCursor().selectedText(), QStringLiteral("2380000000"));
    // SetNumbers replaces the typed list. The twelve characters of the landline number pass as
    // well as the eleven of the mobile.
    form.SetNumbers({QStringLiteral("13800000001"), QStringLiteral("057112345678")});
    form.Button_CheckTel->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

TEST_F(SmsScreens, TheRemindersHandOffSendsToExactlyThePreloadedNumbers)
{
    storeAccount(true);
    const QStringList preloaded{QStringLiteral("13900000011"), QStringLiteral("13900000012"), QStringLiteral("13900000013")};
    TScriptedUiHandler ui;
    // The steps are laid down beforehand, because ShowSmsWithNumbers does not return until the
    // window is closed.
    ui.onDialog(QStringLiteral("F_SMS"), [this](QDialog* d) {
        auto* form = static_cast<TF_SMS*>(d);
        // The window opens on the page for free sending with the three numbers already entered;
        // only the message is left to type.
        EXPECT_EQ(form->RzPageControl1->currentIndex(), static_cast<int>(TSmsPage::Custom));
        EXPECT_EQ(form->Label_TelCount->text(), QStringLiteral("共有3个电话"));
        form->Memo_SMS->setFocus();
        TypeText(form->Memo_SMS, QStringLiteral("您预约的游泳课明天开始"));
        form->Button_Send->click();
        EXPECT_TRUE(Idle(*form));
        // Escape closes the window and lets the call below return. It comes after the wait, so the
        // send has ended by then.
        QTest::keyClick(form, Qt::Key_Escape);
    });
    ShowSmsWithNumbers(nullptr, preloaded);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const auto messages = gateway.service->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].numbers, (std::vector<std::string>{"13900000011", "13900000012", "13900000013"}));
}

// --- settings ------------------------------------------------------------------------------------------

TEST_F(SmsScreens, TemplatesAreCheckedCharacterByCharacterAndSwitchesStoredAtOnce)
{
    TF_SMS form;
    form.show();
    TSmsTemplateGroup& birthday = form.Templates[0];
    TSmsTemplateGroup& customer = form.Templates[3];
    // The templates are reached by position, so the columns behind positions 0 and 3 are confirmed
    // before anything is written to them.
    ASSERT_EQ(QString::fromLatin1(birthday.textColumn), QStringLiteral("hysr_nr"));
    ASSERT_EQ(QString::fromLatin1(customer.textColumn), QStringLiteral("khxf_nr"));
    EXPECT_FALSE(form.Templates[4].Box->isVisibleTo(&form));

    // Each refused character in its order, the first one present reported and selected.
    const char16_t* refusals[][2] = {{u"  a]b[c&d%e#", u"#"}, {u"a]b[c&d%e", u"%"}, {u"a]b[c&d", u"&"}, {u"a]b[c", u"["}, {u"a]b", u"]"}};
    for (const auto& r : refusals) {
        birthday.Memo->setPlainText(QString::fromUtf16(r[0]));
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"),
                         QStringLiteral("短信内容中存在非法字符“") + QString::fromUtf16(r[1]) + QStringLiteral("”，请修改后再保存！"));
        birthday.Save->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(birthday.Memo->textCursor().selectedText(), QString::fromUtf16(r[1]));
    }
    // Five refused saves have stored nothing.
    EXPECT_EQ(value("select hysr_nr from SMS_SYS"), "");

    const QString longText = QStringLiteral("  <会员姓名>您好，") + QString(60, QChar(0x798F)) + QStringLiteral("  ");
    birthday.Memo->setPlainText(longText);
    // The counter may fall below zero. It informs and does not block: the same text is saved a few
    // lines on, with the blanks at both ends removed.
    EXPECT_EQ(birthday.Counter->text(), QStringLiteral("您还可以输入-9个字"));
    {
        TScriptedUiHandler ui;
        // Three answers for three saves: the birthday text, the customer text, and the customer
        // text again after it was cleared.
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("短信内容不能为空,请重新输入！"));
        birthday.Save->click();
        // Begins with "#", which the birthday template refused. The customer template takes it, so
        // that check does not hold for every group.
        customer.Memo->setPlainText(QStringLiteral("#<客户名称>欠款<欠款金额>"));
        customer.Save->click();
        customer.Clear->click();
        // Saving an emptied template is refused, and the text stored before stays in its column,
        // as the select below shows.
        customer.Save->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    EXPECT_EQ(QString::fromStdString(value("select hysr_nr from SMS_SYS")), longText.trimmed());
    // The save also renews the global copy, so the running program needs no restart to use the new
    // text.
    EXPECT_EQ(hysr_nr, longText.trimmed());
    EXPECT_EQ(value("select khxf_nr from SMS_SYS"), "#<客户名称>欠款<欠款金额>");

    // Clicked on its box, at the left: the switch spans the width of its group.
    const QPoint onTheBox(8, birthday.Switch->height() / 2);
    QTest::mouseClick(birthday.Switch, Qt::LeftButton, {}, onTheBox);
    QTest::mouseClick(form.CheckBox_Auto, Qt::LeftButton, {}, onTheBox);
    // Both switches are written at the click, without a save button: -1 for on. The switch hyxf
    // was not touched and stays 0.
    EXPECT_EQ(value("select hysr || '|' || Auto_dl || '|' || hyxf from SMS_SYS"), "-1|-1|0");
    EXPECT_TRUE(hysr_SMS);
    QTest::mouseClick(birthday.Switch, Qt::LeftButton, {}, onTheBox);
    EXPECT_EQ(value("select hysr from SMS_SYS"), "0");
    EXPECT_FALSE(hysr_SMS);

    // A new window shows what is stored, without storing it again.
    TF_SMS again;
    EXPECT_EQ(again.Templates[0].Memo->toPlainText(), longText.trimmed());
    EXPECT_TRUE(again.CheckBox_Auto->isChecked());
}

TEST_F(SmsScreens, APasswordChangeIsStoredScrambledAndASecondOneNeedsNoNewLogIn)
{
    storeAccount(false);
    TF_SMS form;
    form.show();
    // Runs one change from the button to the final message. The references it captures stay valid,
    // since the click returns only when the dialog is closed.
    const auto change = [&](const QString& old, const QString& fresh, const QString& message) {
        TScriptedUiHandler ui;
        // The dialog step comes before the message step, because the message appears while the
        // dialog is open and its script is still waiting.
        ui.onDialog(QStringLiteral("F_SMS_Pass"), [&](QDialog* d) {
            auto* dialog = static_cast<TF_SMS_Pass*>(d);
            TypeText(dialog->Edit1, old);
            QTest::keyClick(dialog->Edit1, Qt::Key_Return);
            TypeText(dialog->Edit2, fresh);
            QTest::keyClick(dialog->Edit2, Qt::Key_Return);
            TypeText(dialog->Edit3, fresh);
            // Enter leads from field to field, and in the last one it submits the change.
            QTest::keyClick(dialog->Edit3, Qt::Key_Return);
            EXPECT_TRUE(WaitUntil([&] { return !dialog->Busy(); }, 10000));
            // A dialog that is still open after the answer would keep the click from returning, so
            // it is closed by hand; one that has closed itself needs nothing.
            if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
        });
        ui.expectMessage(QStringLiteral("系统信息"), message);
        form.Button_Xgmm->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    };
    // The old password is right, but no session is open and automatic log-in is off, so the change
    // is refused.
    change(QStringLiteral("secret"), QStringLiteral("n1"), QStringLiteral("用户还未登录，请先登录！"));
    // Still not logged in, yet the complaint is about the password: the old password is compared
    // before the session is asked for.
    change(QStringLiteral("wrong"), QStringLiteral("n1"), QStringLiteral("原始密码不能正确，请重新输入！"));
    ASSERT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), gateway.address()), 0);
    const QString done = QStringLiteral("修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！");
    change(QStringLiteral("secret"), QStringLiteral("first"), done);
    // The old password is now "first". This passes only if the first change also renewed the
    // password the program remembers, and the session has survived it.
    change(QStringLiteral("first"), QStringLiteral("second"), done);
    const QString stored = QString::fromStdString(value("select SMS_Pass from SMS_SYS"));
    EXPECT_FALSE(stored.contains(QLatin1String("second")));
    EXPECT_EQ(GatewayPasswordFromStored(stored), QStringLiteral("second"));
    // The session is closed first, so the log-in that follows proves that the gateway itself holds
    // the new password, and not just the settings row.
    SmsGateway().Logout();
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("second"), gateway.address()), 0);
}

TEST_F(SmsScreens, ThePasswordDialogRefusesEachMissingOrMismatchedEntry)
{
    // The dialog compares the old password with this global, so no log-in and no stored account
    // are needed here.
    SMS_Pass = QStringLiteral("secret");
    TF_SMS_Pass dialog;
    dialog.show();
    struct TCase {
        const char* old;
        const char* fresh;
        const char* confirm;
        const char16_t* message;
        const char* focus;
    } cases[] = {
        {" ", "a", "a", u"原始密码不能为空！", "Edit1"},
        {"secret", "", " ", u"新密码不能为空，请重新输入！", "Edit2"},
        {"secret", "a", "b", u"两次输入的密码不相同，请重新输入！", "Edit3"},
        {"secreT", "a", "a", u"原始密码不能正确，请重新输入！", "Edit1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fresh);
        Retype(dialog.Edit1, QString::fromLatin1(c.old));
        Retype(dialog.Edit2, QString::fromLatin1(c.fresh));
        Retype(dialog.Edit3, QString::fromLatin1(c.confirm));
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf16(c.message));
        dialog.Button1->click();
        EXPECT_TRUE(ui.done());
        // These refusals are decided in the dialog, without starting a gateway job.
        EXPECT_FALSE(dialog.Busy());
        EXPECT_EQ(FocusName(&dialog), QString::fromLatin1(c.focus));
    }
}

// --- members and customers -----------------------------------------------------------------------------

TEST_F(SmsScreens, MembersGiveTheirMobileNumbersOrTheCurrentRowsTelephone)
{
    std::string rows = "insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);";
    for (int i = 1; i <= 30; ++i) {
        std::string tel;
        // The first ten members have a mobile number with blanks around it: i = 1 gives "
        // 13800001001 ". Members 11 to 15 have a landline, such as 057188000011, and 16 to 30 have
        // no telephone.
        if (i <= 10) tel = " 1380000" + std::to_string(1000 + i) + " ";
        else if (i <= 15) tel = "0571" + std::to_string(88000000 + i);
        rows += "insert into Member (M_ID, M_Name, M_Type, M_Tel, M_State) values ('M" + std::to_string(100 + i) + "', '会员" +
                std::to_string(i) + "', '普通', '" + tel + "', 0);";
    }
    // M999 has a good mobile number but M_State 1. It must not turn up in the 30 records the query
    // finds below.
    rows += "insert into Member (M_ID, M_Name, M_Type, M_Tel, M_State) values ('M999', '停用', '普通', '13899999999', 1);";
    sql(rows);
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Members);
    TMemberList* list = form.MemberList;
    // Enter in the empty search field queries without a search text.
    QTest::keyClick(list->Edit1, Qt::Key_Return);
    ASSERT_EQ(list->CDS_Member.RecordCount(), 30);
    // Takes the mobile numbers of the listed members, trimmed, and goes to the page for free
    // sending. The five landlines are left out here: 10 numbers from 15 telephones.
    form.Button_HyQf->click();
    EXPECT_EQ(form.RzPageControl1->currentIndex(), static_cast<int>(TSmsPage::Custom));
    ASSERT_EQ(form.Numbers().size(), 10);
    EXPECT_EQ(form.Numbers().first(), QStringLiteral("13800001001"));
    EXPECT_EQ(form.Label_TelCount->text(), QStringLiteral("共有10个电话"));

    // The take below works on the current row, so the row is chosen first. M111 is member 11.
    ASSERT_TRUE(list->CDS_Member.Locate(QStringLiteral("M_ID"), QStringLiteral("M111")));
    form.TakeCurrentMember();
    // Taking a single member accepts a landline too, and it replaces the ten numbers taken before
    // instead of joining them.
    EXPECT_EQ(form.Numbers(), QStringList{QStringLiteral("057188000011")});

    // Only the members with a telephone, until the next query.
    form.N_HyTel->trigger();
    // Fifteen rows remain: ten with a mobile number and five with a landline.
    EXPECT_EQ(list->CDS_Member.RecordCount(), 15);
    list->Button_Cx->click();
    EXPECT_EQ(list->CDS_Member.RecordCount(), 30);
}

TEST_F(SmsScreens, CustomersOfATypeIncludeItsSubTypesAndTheRootMeansAll)
{
    // The customers already in the table are removed, since the lists below are compared exactly.
    // The types form a tree: 批发 holds 批发二级, and 零售 stands beside it. K4 has C_Stop 1 and K5 has no
    // telephone.
    sql("delete from CustomerBasic;"
        "insert into Customer_Type (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '批发'),"
        " ('00000002', '00000003', '批发二级'), ('00000001', '00000004', '零售');"
        "insert into CustomerBasic (C_ID, C_Name, C_Type, C_Tel, C_Stop) values"
        " ('K1', '甲', '00000002', '13700000001', 0), ('K2', '乙', '00000003', '13700000002', 0),"
        " ('K3', '丙', '00000004', '13700000003', 0), ('K4', '丁', '00000003', '13700000004', 1),"
        " ('K5', '戊', '00000002', '', 0)");
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Customers);
    // Joins the ids in the order of the rows, so the comparisons check the sequence as well as the
    // contents.
    const auto ids = [&] {
        QStringList out;
        for (int row = 0; row < form.CDS_Kh.RecordCount(); ++row) out << form.CDS_Kh.StringAt(row, form.CDS_Kh.FieldIndex("C_ID"));
        return out.join(QLatin1Char(','));
    };
    // Picks a type as a person does, from the panel under the button. Exactly one node may carry
    // the caption, or the choice would be ambiguous; Enter takes the node and closes the panel.
    const auto choose = [&](const QString& caption) {
        form.Button_KhType->click();
        ASSERT_TRUE(form.TypePanel->isVisible());
        const auto found = form.TypePanel->RzTreeView1->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        form.TypePanel->RzTreeView1->setCurrentItem(found.first());
        QTest::keyClick(form.TypePanel->RzTreeView1, Qt::Key_Return);
        EXPECT_FALSE(form.TypePanel->isVisible());
    };
    choose(QStringLiteral("批发"));
    EXPECT_EQ(form.Edit_KhType->text(), QStringLiteral("批发"));
    // K2 comes in through the sub-type. K3 belongs to another branch and K4 is stopped, while K5
    // is listed in spite of its empty telephone.
    EXPECT_EQ(ids(), QStringLiteral("K1,K2,K5"));
    EXPECT_EQ(form.CDS_Kh.FieldByName("NoteName").AsString(), QStringLiteral("批发"));
    form.TakeAllCustomers();
    // K5 is passed over when the numbers are taken, so no empty line gets into the list.
    EXPECT_EQ(form.Numbers(), (QStringList{QStringLiteral("13700000001"), QStringLiteral("13700000002")}));

    form.ShowPage(TSmsPage::Customers);
    // The caption of the root is read from the tree, so the test does not depend on its wording.
    const QString root = form.TypePanel->RzTreeView1->topLevelItem(0)->text(0);
    choose(root);
    EXPECT_EQ(form.Edit_KhType->text(), QStringLiteral("所有客户"));
    // An empty SelectID stands for no restriction by type; all customers that are not stopped are
    // listed, K3 among them.
    EXPECT_EQ(form.SelectID, QString());
    EXPECT_EQ(ids(), QStringLiteral("K1,K2,K3,K5"));
    TypeText(form.Edit_Kh, QStringLiteral("丙"));
    QTest::keyClick(form.Edit_Kh, Qt::Key_Return);
    EXPECT_EQ(ids(), QStringLiteral("K3"));
}

// --- the send log ---------------------------------------------------------------------------------------

TEST_F(SmsScreens, TheLogIsQueriedByDaysAndTextAndExportsWhatItShows)
{
    // The times lie on the edges of the days: the first row is one second before the range asked
    // for, the second opens its first day and the last closes its final day.
    sql("insert into SMS_Record (Date_Time, Tel, nr, zt, U_Name, sl, bz) values"
        " ('2026-11-30 23:59:59', '13800000001', '旧的', '发送完成！', 'admin', 1, '自定义发送'),"
        " ('2026-12-01 00:00:00', '13800000002', '店庆', '发送完成！', 'admin', 1, '自定义发送'),"
        " ('2026-12-02 10:00:00', '13800000003', '会员日', '余额不足！', 'admin', 1, '会员生日'),"
        " ('2026-12-02 23:59:59', '13900000004', '店庆返场', '发送完成！', '张三', 1, '给老板发短信')");
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Log);
    EXPECT_EQ(form.DateTimePicker1->date(), QDate::currentDate());
    form.DateTimePicker1->setDate(QDate(2026, 12, 1));
    form.DateTimePicker2->setDate(QDate(2026, 12, 2));
    form.Button_LogCx->click();
    const auto tels = [&] {
        QStringList out;
        for (int row = 0; row < form.CDS_Sms.RecordCount(); ++row) out << form.CDS_Sms.StringAt(row, form.CDS_Sms.FieldIndex("Tel"));
        return out.join(QLatin1Char(','));
    };
    // Both days count in full, up to 23:59:59, and the newest row comes first.
    EXPECT_EQ(tels(), QStringLiteral("13900000004,13800000003,13800000002"));
    // "店庆" is found in the messages of two rows. The search is not bound to the message: "1390"
    // below finds a row by its telephone.
    TypeText(form.Edit_Log, QStringLiteral("店庆"));
    QTest::keyClick(form.Edit_Log, Qt::Key_Return);
    EXPECT_EQ(tels(), QStringLiteral("13900000004,13800000002"));
    Retype(form.Edit_Log, QStringLiteral("1390"));
    // Sets the start back to 1 January 2000 but keeps the search text, so a single row is listed
    // and not all four.
    form.Button_All->click();
    EXPECT_EQ(tels(), QStringLiteral("13900000004"));
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2000, 1, 1));

    testing_support::TempFolder folder;
    const QString path = QString::fromStdString((folder.path() / "log.xlsx").string());
    // A fixed path takes the place of the file dialog. It is set back after the export, so the
    // folder of this test is not used again later.
    SetSaveExcelDialog([path](QWidget*) { return path; });
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QString(), QStringLiteral("导出完成！"));
        form.Button_Export->click();
        EXPECT_TRUE(ui.done());
    }
    SetSaveExcelDialog({});
    QProcess python;
    // The workbook is read with a separate library, so a mistake in the writing code can't hide
    // behind the same mistake in reading. The first two rows are enough: the headings and the one
    // row shown. Python and openpyxl must be installed.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json,sys,openpyxl\nws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(json.dumps([[c.value for c in r] for r in ws.iter_rows(max_row=2)],ensure_ascii=False))"),
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toArray().at(0).toString(), QStringLiteral("日期"));
    EXPECT_EQ(rows.at(0).toArray().at(5).toString(), QStringLiteral("短信类型"));
    // The telephone must be a text cell: toString() on a JSON number gives an empty string, so a
    // numeric cell would fail here.
    EXPECT_EQ(rows.at(1).toArray().at(1).toString(), QStringLiteral("13900000004"));
    EXPECT_EQ(rows.at(1).toArray().at(4).toString(), QStringLiteral("张三"));

    TScriptedUiHandler ui;
    // No is the default, and answering it leaves the four rows in place. The second click is
    // answered with Yes.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要清除所有的短信记录?")).withDefault(QMessageBox::No).answer(QMessageBox::No);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要清除所有的短信记录?")).answer(QMessageBox::Yes);
    form.Button_ClearLog->click();
    EXPECT_EQ(value("select count(*) from SMS_Record"), "4");
    form.Button_ClearLog->click();
    // Clearing empties the whole log, including the three rows the current search did not show.
    EXPECT_EQ(value("select count(*) from SMS_Record"), "0");
    EXPECT_EQ(form.CDS_Sms.RecordCount(), 0);
    EXPECT_TRUE(ui.done());
}

// --- the owner's text --------------------------------------------------------------------------------

TEST_F(SmsScreens, TheOwnersTextIsSentOrItsRefusalShownAndLoggedEitherWay)
{
    storeAccount(true);
    gateway.service->SetBannedWords({"亏损"});
    // The count of messages runs over both cases, since they share one gateway: 1 after the first,
    // and still 1 after the second because the refused text was not sent.
    struct TCase {
        const char* what;
        const char16_t* text;
        const char16_t* message;
        const char16_t* state;
        size_t sent;
    } cases[] = {
        {"sent", u"今日营业额 1234.00", u"发送完成！", u"发送完成！", 1},
        {"refused by the check", u"今日亏损 12.00", u"发送失败:\r短信内容含有屏蔽词(亏损)", u"短信内容含有屏蔽词(亏损)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedUiHandler ui;
        // Laid down before ShowModal, which blocks until the dialog is closed. The script presses
        // the send button and waits for the gateway.
        ui.onDialog(QStringLiteral("F_yybb_sms"), [](QDialog* d) {
            auto* dialog = static_cast<TF_yybb_sms*>(d);
            dialog->Button1->click();
            EXPECT_TRUE(WaitUntil([&] { return !dialog->Busy(); }, 10000));
        });
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf16(c.message));
        TF_yybb_sms dialog;
        dialog.Memo1->setPlainText(QString::fromUtf16(c.text));
        dialog.Memo2->setPlainText(QStringLiteral("13800000001\n13800000002"));
        // The dialog ends as accepted even when the text was refused, so a caller can't read the
        // success of the send from this result.
        EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_EQ(gateway.service->Messages().size(), c.sent);
        EXPECT_EQ(QString::fromStdString(logRow("zt")), QString::fromUtf16(c.state));
        // The log row is written for the refused text as well, with both numbers in the order of
        // the memo.
        EXPECT_EQ(logRow("Tel || '|' || bz"), "13800000001\n13800000002|给老板发短信");
    }
}

// --- phone imports -------------------------------------------------------------------------------------

TEST_F(SmsScreens, ATextFileIsSplitAtTheChosenSeparatorStartingFromTheTextAsRead)
{
    testing_support::TempFolder folder;
    // The file object goes out of scope at the return, which closes it and writes out its bytes,
    // so LoadFile finds the file complete.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = QString::fromStdString((folder.path() / name).string());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString utf8 = write("utf8.txt", QStringLiteral("\n13800000001,13800000002;13800000003||13800000004 \n").toUtf8());
    TF_SMS_Txt dialog;
    dialog.show();
    ASSERT_TRUE(dialog.LoadFile(utf8));
    // Loading trims the text at both ends: the leading break and the trailing blank are gone.
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("13800000001,13800000002;13800000003||13800000004"));
    QTest::mouseClick(dialog.RadioButton2, Qt::LeftButton);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("13800000001\n13800000002;13800000003||13800000004"));
    // Lines are counted and not numbers: four numbers are present, but the split at the comma has
    // made two lines.
    EXPECT_EQ(dialog.Label_Count->text(), QStringLiteral("共有2个电话"));
    QTest::mouseClick(dialog.RadioButton3, Qt::LeftButton);
    // The comma is back, because the split starts from the text as read and not from what the memo
    // shows.
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("13800000001,13800000002\n13800000003||13800000004"));
    QTest::mouseClick(dialog.RadioButton5, Qt::LeftButton);
    // The choice of an own separator puts the cursor in its field. The separator may be longer
    // than one character and is applied by Enter.
    EXPECT_EQ(FocusName(&dialog), QStringLiteral("Edit1"));
    TypeText(dialog.Edit1, QStringLiteral("||"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("13800000001,13800000002;13800000003\n13800000004"));
    // An empty separator leaves the text as read.
    Retype(dialog.Edit1, QString());
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("13800000001,13800000002;13800000003||13800000004"));

    const QString gbk = write("gbk.txt", ToGbk(QStringLiteral("张三 13800000001 李四 13800000002")));
    ASSERT_TRUE(dialog.LoadFile(gbk));
    QTest::mouseClick(dialog.RadioButton4, Qt::LeftButton);
    // The blank is the separator here, so the names become lines too; nothing sorts them out from
    // the numbers.
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("张三\n13800000001\n李四\n13800000002"));

    // The window takes the dialog's list, edited by hand, trimmed.
    TF_SMS form;
    form.show();
    form.ShowPage(TSmsPage::Custom);
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("F_SMS_Txt"), [&](QDialog* d) {
        auto* txt = static_cast<TF_SMS_Txt*>(d);
        // Added from inside the running script, because the file dialog opens later, on the click
        // on Button3 below.
        ui.onDialog(QStringLiteral("OpenDialog1"), [&](QDialog* open) {
            static_cast<QFileDialog*>(open)->selectFile(utf8);
            QMetaObject::invokeMethod(open, "accept");
        });
        txt->Button3->click();
        QTest::mouseClick(txt->RadioButton2, Qt::LeftButton);
        txt->Memo1->moveCursor(QTextCursor::End);
        // Begins with Enter to leave the last line, and ends with two empty lines that must not
        // reach the window.
        TypeLines(txt->Memo1, QStringLiteral("\n13800000009\n\n"));
        txt->Button1->click();
    });
    form.Button_Txt->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The split and the hand-typed number have both arrived; the empty lines at the end were
    // trimmed away.
    EXPECT_EQ(form.Memo_Tel->toPlainText(), QStringLiteral("13800000001\n13800000002;13800000003||13800000004\n13800000009"));
}

TEST_F(SmsScreens, AWorkbookColumnIsReadDownToItsFirstGap)
{
    testing_support::TempFolder folder;
    const std::string path = (folder.path() / "phones.xlsx").string();
    QProcess python;
    // Column 2 holds numbers in rows 1 to 5, nothing in row 6 and another number in row 7. Column
    // 1 has a heading alone, and a second sheet holds an "x" that must not appear in the list.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QString::fromStdString("import openpyxl\nwb=openpyxl.Workbook()\nws=wb.active\n"
                                         "for r in range(1,6): ws.cell(row=r,column=2,value=13800000000+r)\n"
                                         "ws.cell(row=7,column=2,value=13800000007)\nws['A1']='姓名'\n"
                                         "wb.create_sheet('其它')['B1']='x'\nwb.save(r'" + path + "')\n")});
    ASSERT_TRUE(python.waitForFinished(60000));
    // Shows the script's own error text if the workbook could not be written, instead of a
    // puzzling failure further down.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    TF_SMS_Excel dialog;
    dialog.show();
    ASSERT_TRUE(dialog.OpenWorkbook(QString::fromStdString(path)));
    // The first column is read on opening, and reading ends at the empty cell under the heading.
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("姓名"));
    Retype(dialog.Edit1, QStringLiteral("2"));
    // Typing a column number reads again and replaces the list. Row 6 ends it, so 13800000007 is
    // not taken. Numeric cells come out as plain digits, with no exponent or decimals.
    EXPECT_EQ(dialog.Memo1->toPlainText(),
              QStringLiteral("13800000001\n13800000002\n13800000003\n13800000004\n13800000005"));
    EXPECT_EQ(dialog.Label_Count->text(), QStringLiteral("共有5个电话"));
    // Column 0 or no column reads nothing and keeps the list.
    Retype(dialog.Edit1, QStringLiteral("0"));
    Retype(dialog.Edit1, QString());
    EXPECT_EQ(dialog.Label_Count->text(), QStringLiteral("共有5个电话"));

    TScriptedUiHandler ui;
    // Just the beginning of the message is compared; the details of the error follow it.
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("打开EXCEL失败,错误信息:")).withIcon(QMessageBox::Critical);
    const std::string bad = (folder.path() / "bad.xlsx").string();
    // Opening for writing creates an empty file, and the temporary object closes it at once. A
    // file without content is no workbook, so opening it has to fail with a message and a false
    // result.
    QFile(QString::fromStdString(bad)).open(QIODevice::WriteOnly);
    EXPECT_FALSE(dialog.OpenWorkbook(QString::fromStdString(bad)));
    EXPECT_TRUE(ui.done());
}

} // namespace
