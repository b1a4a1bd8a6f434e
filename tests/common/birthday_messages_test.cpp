// The birthday run: solar and lunar birthdays today, once a year, members without a telephone, a
// failed send that leaves the member to be greeted again, against the real server and the local gateway.
#include "common/shop_connection.h"
#include "sms_gateway/sms_gateway_fixture.h"

#include "common/data/client_data_set.h"
#include "common/sms/birthday_messages.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/u_sms.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Fixture for a shop server holding the members and a local gateway taking the messages. SetUp
// fills a valid run, so each test only adds members and changes the one setting it is about.
class BirthdayRun : public ShopConnection {
protected:
    void SetUp() override
    {
        ShopConnection::SetUp();
        ASSERT_TRUE(gateway.started);
        // The login has to succeed before a test sends; an ASSERT here ends SetUp and the test
        // body is not run.
        ASSERT_EQ(SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), gateway.address()), SmsCode::Ok);
        // 2026-09-25 is the 15th day of the 8th lunar month; the lunar text is given as the run gets it.
        run.today = QDate(2026, 9, 25);
        run.lunarToday = QStringLiteral("08-15");
        run.account = {QStringLiteral("shop"), QStringLiteral("secret"), gateway.address(), true};
        run.templateText = QStringLiteral("<会员姓名>，祝您生日快乐！您的积分<当前积分>，生日<会员生日>");
        run.operatorName = QStringLiteral("admin");
        // The pause between messages is recorded instead of slept, so the tests stay quick and can
        // still check its length.
        run.sleep = [this](int ms) { pauses.push_back(ms); };
    }
    void TearDown() override
    {
        // Background SMS jobs are waited for before the base class tears down the connection, so
        // none runs on into the next test.
        EXPECT_TRUE(WaitForSmsJobs());
        ShopConnection::TearDown();
    }

    // Adds one member through SQL. A null greetedYear is stored as SQL null and "" as empty text,
    // two different ways of having no year mark. The arguments are pasted into the statement, so
    // they must hold no single quote.
    void member(const char* id, const char* name, const char* tel, int birState, const char* birthday, const char* greetedYear)
    {
        sql(std::string("insert into Member (M_ID, M_Name, M_Type, M_Tel, BirState, M_Birthday, SrSMS_ZT, M_Integral, M_Consume) "
                        "values ('") + id + "', '" + name + "', '普通会员', '" + tel + "', " + std::to_string(birState) + ", '" +
            birthday + "', " + (greetedYear ? std::string("'") + greetedYear + "'" : std::string("null")) + ", 120, 88.5)");
    }

    // Reads the year mark back. A null mark reads as empty text, so "?" is kept for a member that
    // is not in the table.
    QString greetedYear(const char* id)
    {
        TClientDataSet row;
        EXPECT_TRUE(Select_SQL(QStringLiteral("select SrSMS_ZT from Member where M_ID='%1'").arg(QLatin1String(id)), row));
        return row.IsEmpty() ? QStringLiteral("?") : row.FieldByName(QStringLiteral("SrSMS_ZT")).AsString();
    }

    std::set<std::string> numbersSent() const
    {
        // A set drops repeats and order: a number greeted twice shows here once, which is why the
        // tests also check the count of messages.
        std::set<std::string> numbers;
        for (const auto& message : gateway.service->Messages())
            numbers.insert(message.numbers.begin(), message.numbers.end());
        return numbers;
    }

    LocalSmsGateway gateway;
    TBirthdayRun run;
    std::vector<int> pauses;
};

TEST_F(BirthdayRun, GreetsSolarAndLunarBirthdaysOnceAYear)
{
    // Three of these eight are due: S1 has no mark, S2 has the mark of 2025 and not 2026, and L1
    // has an empty mark with a lunar birthday on 08-15.
    member("S1", "阳历今天", "13800000001", 0, "09-25", nullptr);
    member("S2", "阳历去年已发", "13800000002", 0, "09-25", "2025");
    member("L1", "农历今天", "13800000003", 1, "08-15", "");
    member("L2", "农历日期像阳历", "13800000004", 1, "09-25", nullptr);   // lunar 09-25 is not today
    member("S3", "阳历日期像农历", "13800000005", 0, "08-15", nullptr);   // solar 08-15 is not today
    member("S4", "今年已发", "13800000006", 0, "09-25", "2026");
    member("S5", "没有电话", "  ", 0, "09-25", nullptr);
    member("S6", "别的日子", "13800000007", 0, "09-26", nullptr);

    EXPECT_EQ(Send_Hysr(run), 3);
    EXPECT_EQ(numbersSent(), (std::set<std::string>{"13800000001", "13800000002", "13800000003"}));
    for (const char* id : {"S1", "S2", "L1"})
        EXPECT_EQ(greetedYear(id), QStringLiteral("2026")) << id;
    EXPECT_EQ(greetedYear("S5"), QString());       // skipped: no year mark
    EXPECT_EQ(greetedYear("L2"), QString());
    // One pause of 5000 ms for each message sent; the members passed over cost no pause.
    EXPECT_EQ(pauses, (std::vector<int>{5000, 5000, 5000}));

    bool sawLunarText = false;
    for (const auto& message : gateway.service->Messages())
        if (message.numbers == std::vector<std::string>{"13800000003"}) {
            // The 120 is the M_Integral that member() stores, and the lunar birthday gets the
            // prefix 农历 before its date.
            EXPECT_EQ(QString::fromStdString(message.text), QStringLiteral("农历今天，祝您生日快乐！您的积分120，生日农历08-15"));
            sawLunarText = true;
        }
    EXPECT_TRUE(sawLunarText);

    // The log has one row a message, of the kind "生日提醒".
    TClientDataSet log;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from SMS_Record where bz='生日提醒' and zt='发送完成！'"), log));
    EXPECT_EQ(log.RecordCount(), 3);

    // A second run on the same day finds no one.
    EXPECT_EQ(Send_Hysr(run), 0);
    // The marks of 2026 written by the first run keep all three out, so the gateway still holds
    // the first three messages.
    EXPECT_EQ(gateway.service->Messages().size(), 3u);
}

TEST_F(BirthdayRun, FailedSendLeavesTheMemberToBeGreetedAgain)
{
    member("S1", "余额不足", "13800000001", 0, "09-25", nullptr);
    // The gateway now refuses each send with this code, which the log below shows as 余额不足！.
    gateway.service->SetFailSendCode(7020);
    EXPECT_EQ(Send_Hysr(run), 0);
    EXPECT_EQ(greetedYear("S1"), QString());
    TClientDataSet log;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select zt from SMS_Record"), log));
    // An ASSERT, because the next line reads the current row and needs one to be there.
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName(QStringLiteral("zt")).AsString(), QStringLiteral("余额不足！"));

    // Code 0 lets sends through again. The failed try left no year mark, so the same member is
    // found once more.
    gateway.service->SetFailSendCode(0);
    EXPECT_EQ(Send_Hysr(run), 1);
    EXPECT_EQ(greetedYear("S1"), QStringLiteral("2026"));
}

TEST_F(BirthdayRun, NothingIsSentWithoutAnAccountOrATemplate)
{
    member("S1", "阳历今天", "13800000001", 0, "09-25", nullptr);
    TBirthdayRun noAccount = run;
    noAccount.account.password.clear();
    EXPECT_EQ(Send_Hysr(noAccount), 0);
    // Copied from the untouched run, so the account is good here and only the blank template can
    // stop the sending.
    TBirthdayRun noTemplate = run;
    noTemplate.templateText = QStringLiteral("  ");
    EXPECT_EQ(Send_Hysr(noTemplate), 0);
    EXPECT_TRUE(gateway.service->Messages().empty());
    EXPECT_EQ(greetedYear("S1"), QString());
}

TEST_F(BirthdayRun, TemplateWithAForbiddenCharacterIsReportedAndNotSent)
{
    member("S1", "阳历今天", "13800000001", 0, "09-25", nullptr);
    run.templateText = QStringLiteral("生日快乐，全场8折%");
    TScriptedUiHandler ui;
    // The message is scripted before the run; ui.done() then proves that it was really shown.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("短信内容中存在非法字符“%”，请修改后再保存！"));
    EXPECT_EQ(Send_Hysr(run), 0);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(gateway.service->Messages().empty());
}

TEST_F(BirthdayRun, UnreachableServerEndsTheRunQuietly)
{
    member("S1", "阳历今天", "13800000001", 0, "09-25", nullptr);
    // Stopped only after member() has written its row, since that insert needs the server. The
    // gateway stays up, so an empty message list means the run never got as far as sending.
    server.stop();
    EXPECT_EQ(Send_Hysr(run), 0); // no message: a stray one would fail the test
    EXPECT_TRUE(gateway.service->Messages().empty());
}

TEST(BirthdayQuery, AsksForBothCalendarsWithQuotedValues)
{
    const QString sql = BirthdayQuery(QStringLiteral("09-25"), QStringLiteral("08-15"), QStringLiteral("2026"));
    EXPECT_TRUE(sql.contains(QStringLiteral("'公历'||M_Birthday as Remind_bz")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" union all")));
    // A quote inside a value is doubled: 0'1 becomes the literal '0''1' and cannot end the text
    // early.
    EXPECT_TRUE(BirthdayQuery(QStringLiteral("0'1"), QString(), QStringLiteral("2026")).contains(QStringLiteral("'0''1'")));
}

} // namespace
