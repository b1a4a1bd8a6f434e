// The gateway client against the local gateway: log-in, the code table of a send, the refused
// numbers, balance, content check, password change and the address list.
#include "common/sms/sms_settings.h"
#include "common/sms/u_sms.h"
#include "sms_gateway/sms_gateway_fixture.h"
#include "support/dead_port.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Drives the text-message client through its SMS_ functions and checks both the result codes and
// the Chinese texts shown to the user. Each fixture test gets its own gateway on a loopback port
// and starts logged in as "shop" with 1000 points. The client is one object shared by the whole
// process, so a log-in replaces its state for all later calls. Tests steer the gateway through its
// service object, then read back the client's answer or what the gateway recorded.
class SmsGatewayClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs against a gateway that did
        // not start.
        ASSERT_TRUE(gateway.started);
        ASSERT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), gateway.address()), SmsCode::Ok);
    }
    // Google Test builds a new fixture for each test, so spent points, a changed password or a
    // forced send code never reach the next one.
    LocalSmsGateway gateway;
};

TEST_F(SmsGatewayClient, LogInAnswersTheCodesTheCallersRelyOn)
{
    EXPECT_EQ(SMS_dl(QStringLiteral("nobody"), QStringLiteral("secret"), gateway.address()), SmsCode::UserNotFound);
    // SetUp had logged in, so this shows that a refused log-in also ends the earlier one.
    EXPECT_FALSE(SmsGateway().LoggedIn());
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("wrong"), gateway.address()), SmsCode::WrongPassword);
    // An empty address and one without a port give the same code as a gateway that cannot be
    // reached.
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), QString()), SmsCode::NetworkError);
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), QStringLiteral("no-port")), SmsCode::NetworkError);
}

TEST_F(SmsGatewayClient, LogInTakesTheFirstAddressOfTheListThatAnswers)
{
    // Must stay alive through the log-in below, as it keeps the first address of the list refusing
    // connections.
    const testing_support::DeadPort dead;
    ASSERT_NE(dead.port(), 0);
    const QString deadAddress = QStringLiteral("127.0.0.1:%1").arg(dead.port());
    // The list holds a refusing address, a blank entry and the live gateway; the first two must be
    // passed over.
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), deadAddress + QStringLiteral("; ;") + gateway.address()),
              SmsCode::Ok);
    QString failed, text;
    EXPECT_EQ(SMS_Send(QStringLiteral("13800000001"), QStringLiteral("你好"), failed, text), SmsCode::Ok);
    // An entry may name its scheme.
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), QStringLiteral("http://") + gateway.address()), SmsCode::Ok);
}

TEST_F(SmsGatewayClient, SendGivesTheTextOfEveryResultCode)
{
    struct TCase {
        int gatewayCode; // what the gateway is told to answer (0: a real send)
        const char* numbers;
        const char* message;
        int expected;
        const char16_t* text;
    } cases[] = {
        {0, "13800000001", "你好", 0, u"发送完成！"},
        {7001, "13800000001", "你好", 7001, u"数据校验错误！"},
        {7020, "13800000001", "你好", 7020, u"余额不足！"},
        {7035, "13800000001", "你好", 7035, u"短信内容无效！"},
        {7061, "13800000001", "你好", 7061, u"部分号码或全部号码群发被拒绝！"},
        {12345, "13800000001", "你好", 12345, u"未知错误：12345"},
        {0, "", "你好", -2, u"号码为空或发送内容为空！"},
        {0, "13800000001", "", -2, u"号码为空或发送内容为空！"},
    };
    for (const auto& c : cases) {
        // Set for every row, because the last rows need 0 again after 12345.
        gateway.service->SetFailSendCode(c.gatewayCode);
        // The starting text makes a send that leaves it untouched fail the comparison.
        QString failed, text = QStringLiteral("before");
        EXPECT_EQ(SMS_Send(QString::fromUtf8(c.numbers), QString::fromUtf8(c.message), failed, text), c.expected)
            << c.gatewayCode;
        EXPECT_EQ(text, QString::fromUtf16(c.text)) << c.gatewayCode;
    }
}

TEST_F(SmsGatewayClient, SendWithoutLogInOrGatewayGivesTheClientsOwnCodes)
{
    QString failed, text;
    SmsGateway().Logout();
    EXPECT_EQ(SMS_Send(QStringLiteral("13800000001"), QStringLiteral("你好"), failed, text), SmsCode::SendNotLoggedIn);
    EXPECT_EQ(text, QStringLiteral("用户未登录，请先登录！"));

    ASSERT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), gateway.address()), SmsCode::Ok);
    // Stopped while the client is still logged in, so the send gets past the log-in check and
    // fails on the network. The fixture's destructor calls Stop a second time.
    gateway.service->Stop();
    EXPECT_EQ(SMS_Send(QStringLiteral("13800000001"), QStringLiteral("你好"), failed, text), SmsCode::NetworkError);
    EXPECT_EQ(text, QStringLiteral("网络错误，或调用组件错误！"));
}

TEST_F(SmsGatewayClient, RestartedGatewayEndsTheLogInAndTheSendSaysSo)
{
    // The client is not told: it learns that its session is gone only from the answer to the next
    // send.
    gateway.service->EndAllSessions();
    QString failed, text;
    EXPECT_EQ(SMS_Send(QStringLiteral("13800000001"), QStringLiteral("你好"), failed, text), SmsCode::SendNotLoggedIn);
    EXPECT_FALSE(SmsGateway().LoggedIn());
}

TEST_F(SmsGatewayClient, EveryRefusedNumberComesBackHoweverShortTheText)
{
    // A one-character text to thirty numbers: the refused list is far longer than twice the text.
    gateway.service->SetRefusedPrefixes({"199"});
    QStringList numbers;
    // Padding to eight digits gives 19900000000 to 19900000029, all under the refused prefix.
    for (int i = 0; i < 30; ++i)
        numbers << QStringLiteral("199%1").arg(i, 8, 10, QLatin1Char('0'));
    numbers << QStringLiteral("13800000001");
    QString failed, text;
    EXPECT_EQ(SMS_Send(numbers.join(QStringLiteral("\r\n")), QStringLiteral("好"), failed, text), SmsCode::NumbersRefused);
    // Refused numbers come back in the order sent, with no separator after the last, which would
    // add an empty entry to the split.
    EXPECT_EQ(failed.split(QStringLiteral("\r\n")), numbers.mid(0, 30));
    const auto sent = gateway.service->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].numbers, std::vector<std::string>{"13800000001"});
    EXPECT_EQ(sent[0].text, "好"); // UTF-8 on the wire
}

TEST_F(SmsGatewayClient, BalanceFallsByTenPointsAMessageAndRunsOut)
{
    int points = 0;
    ASSERT_EQ(SMS_Cxye(points), SmsCode::Ok);
    EXPECT_EQ(points, 1000);
    QString failed, text;
    // Two numbers in one send cost 2 x 10 points, so 1000 falls to 980.
    ASSERT_EQ(SMS_Send(QStringLiteral("13800000001\n13800000002"), QStringLiteral("你好"), failed, text), SmsCode::Ok);
    ASSERT_EQ(SMS_Cxye(points), SmsCode::Ok);
    EXPECT_EQ(points, 980);

    // Constructing a second gateway logs the shared client out, hence the new log-in. Its 15
    // points would pay for one number but not two, and the send is refused whole: nothing is
    // delivered or charged.
    LocalSmsGateway poor(15);
    ASSERT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), poor.address()), SmsCode::Ok);
    EXPECT_EQ(SMS_Send(QStringLiteral("13800000001\n13800000002"), QStringLiteral("你好"), failed, text), SmsCode::BalanceTooLow);
    EXPECT_TRUE(poor.service->Messages().empty());
    EXPECT_EQ(poor.service->Points("shop"), 15);
}

TEST_F(SmsGatewayClient, ContentCheckGivesTheGatewaysReason)
{
    gateway.service->SetBannedWords({"赌博"});
    QString reason;
    {
        // Held only for this block, since the test takes the same lock again further down.
        std::lock_guard hold(SmsGatewayLock());
        EXPECT_EQ(SmsGateway().CheckContent(QStringLiteral("欢迎光临"), reason), SmsCode::Ok);
        EXPECT_EQ(SmsGateway().CheckContent(QStringLiteral("网上赌博"), reason), SmsCode::ContentInvalid);
    }
    EXPECT_EQ(reason, QStringLiteral("短信内容含有屏蔽词(赌博)"));
    SmsGateway().Logout();
    std::lock_guard hold(SmsGatewayLock());
    EXPECT_EQ(SmsGateway().CheckContent(QStringLiteral("欢迎光临"), reason), SmsCode::NotLoggedIn);
}

TEST_F(SmsGatewayClient, PasswordChangeTakesEffectAtTheNextLogIn)
{
    EXPECT_EQ(SMS_Xgmm(QStringLiteral("newer")), SmsCode::Ok);
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), gateway.address()), SmsCode::WrongPassword);
    EXPECT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("newer"), gateway.address()), SmsCode::Ok);
    SmsGateway().Logout();
    EXPECT_EQ(SMS_Xgmm(QStringLiteral("again")), SmsCode::NotLoggedIn);
    int points = 0;
    EXPECT_EQ(SMS_Cxye(points), SmsCode::NotLoggedIn);
}

TEST(SmsStatusText, LogInResultsGiveTheStatusPaneTexts)
{
    // The balance is shown as a tenth of the points, without the remainder: 1234 gives 123.
    EXPECT_EQ(SmsLoginStatusText(0, 1234), QStringLiteral("短信账号登录成功；短信余额：123"));
    EXPECT_EQ(SmsLoginStatusText(7010, 0), QStringLiteral("短信账号登录失败：用户不存在！"));
    EXPECT_EQ(SmsLoginStatusText(7011, 0), QStringLiteral("短信账号登录失败：密码错误！"));
    EXPECT_EQ(SmsLoginStatusText(-1, 0), QStringLiteral("短信账号登录失败：网络错误！"));
}

} // namespace
