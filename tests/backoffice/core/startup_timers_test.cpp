// The one-shot timers after start-up: the festival greeting, the reminders entry and the birthday
// run, with the start-up's gateway log-in shown in the status bar.
#include "backoffice/session_fixture.h"
#include "sms_gateway/sms_gateway_fixture.h"

#include "backoffice/core/image_res.h"
#include "backoffice/core/startup_sequence.h"
#include "backoffice/core/startup_timers.h"
#include "common/sms/birthday_messages.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/sms_settings.h"
#include "common/ui/controls.h"
#include "server/store/account_sets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

using backoffice_testing::BackOfficeSession;

namespace {

// Fixture for tests that make a one-shot timer of the main window fire on demand. The date,
// reminder opener, birthday pause and status sink are set through free functions, so they outlast
// a test unless TearDown puts them back.
class StartupTimers : public BackOfficeSession {
protected:
    void TearDown() override
    {
        // Jobs have to end first: a derived fixture's gateway is a member, destroyed only after
        // TearDown, so it still exists while they finish.
        EXPECT_TRUE(WaitForSmsJobs());
        SetStartupTimersTodayForTests({});
        // The opener set by the reminders test captures a local counter by reference, so it must
        // not survive the test body.
        SetReminderScreenOpener({});
        SetBirthdayPauseForTests(0);
        SetSmsStatusSink({});
        // Catches a card left open by a test that never closed it or stopped at a failed
        // assertion. Deleting a null pointer does nothing, so the tests that closed theirs pass
        // through here too.
        delete F_Image_res;
        BackOfficeSession::TearDown();
    }

    // Lets a timer of the main window fire now.
    static void Tick(QTimer* timer)
    {
        // Interval 0 makes the timer due on the next pass of the event loop, which the 20 ms wait
        // then runs. A timer its handler does not stop could fire many times within that wait.
        timer->setInterval(0);
        timer->start();
        QTest::qWait(20);
    }

    TForm1& connectedWindow()
    {
        TForm1& form = mainWindow();
        ConnectStartupTimers(form);
        return form;
    }

    void festivalOn(QDate day)
    {
        // The day must be in place before the tick, because the card is chosen while the timer is
        // handled. The lambda holds its own copy, as it is called after this method's argument may
        // be gone.
        SetStartupTimersTodayForTests([day] { return day; });
        Tick(connectedWindow().Timer_jrtx);
    }
};

// Dates are compared as MM-dd, and 0 means no festival. Where both calendars match, the higher
// picture number is expected: 10-01 alone gives 3, but with lunar 08-15 it gives 11.
TEST(FestivalPicture, LaterFestivalsOfTheTableWin)
{
    struct TCase {
        const char* solar;
        const char* lunar;
        int picture;
    } cases[] = {
        {"06-19", "05-05", 1}, {"03-08", "02-08", 2},  {"10-01", "08-20", 3}, {"05-01", "03-20", 4},
        {"02-14", "01-10", 5}, {"02-17", "01-01", 6},  {"04-01", "02-20", 7}, {"01-01", "11-20", 8},
        {"03-03", "01-15", 9}, {"03-12", "01-24", 10}, {"10-06", "08-15", 11}, {"10-29", "09-09", 12},
        {"01-01", "01-15", 9},  // both New Year's Day and the Lantern Festival
        {"10-01", "08-15", 11}, // National Day and Mid-Autumn
        {"03-08", "01-01", 6},  // Women's Day and Spring Festival
        {"06-18", "05-04", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FestivalPicture(QString::fromLatin1(c.solar), QString::fromLatin1(c.lunar)), c.picture) << c.solar << " " << c.lunar;
}

TEST_F(StartupTimers, MidAutumnOnNationalDayShowsItsCardInTheCorner)
{
    festivalOn(QDate(2020, 10, 1)); // lunar 08-15
    ASSERT_NE(F_Image_res, nullptr);
    EXPECT_TRUE(F_Image_res->isVisible());
    EXPECT_EQ(F_Image_res->VisiblePicture(), 11);
    EXPECT_EQ(F_Image_res->size(), QSize(487, 365));
    EXPECT_TRUE(F_Image_res->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(F_Image_res->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(F_Image_res->pos(), QPoint(area.width() - 487, area.height() - 365));
    const QImage card = F_Image_res->grab().toImage();
    // Compares a point near the bottom with one near the top in the same column; a window filled
    // with one colour would give equal pixels.
    EXPECT_NE(card.pixel(240, 300), card.pixel(240, 20)); // a drawn card, not a blank window

    QTest::mouseClick(Control<QLabel>(F_Image_res, "Label1"), Qt::LeftButton);
    // Deferred deletions normally wait for the event loop, so they are delivered by hand before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_Image_res, nullptr);
}

TEST_F(StartupTimers, SpringFestivalFollowsTheLunarCalendarAndClosesWithEscOrAClick)
{
    festivalOn(QDate(2026, 2, 17)); // lunar new year's day
    ASSERT_NE(F_Image_res, nullptr);
    EXPECT_EQ(F_Image_res->VisiblePicture(), 6);
    QTest::keyClick(F_Image_res, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_Image_res, nullptr);

    // This day is lunar 01-20, which is no festival, so only the solar entry 03-08 applies.
    festivalOn(QDate(2026, 3, 8));
    ASSERT_NE(F_Image_res, nullptr);
    QTest::mouseClick(F_Image_res->I[2], Qt::LeftButton, {}, QPoint(100, 200));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_Image_res, nullptr);
}

TEST_F(StartupTimers, AnOrdinaryDayShowsNothing)
{
    // The day before the Dragon Boat Festival, lunar 05-04, so a calendar that is off by one day
    // would show a card here.
    festivalOn(QDate(2026, 6, 18));
    EXPECT_EQ(F_Image_res, nullptr);
}

TEST_F(StartupTimers, RemindersOpenOnceWhenTheirScreenIsPartOfTheProgram)
{
    TForm1& form = connectedWindow();
    Tick(form.Timer_Mrtx); // no reminders screen yet: nothing happens, nothing is shown
    int opened = 0;
    SetReminderScreenOpener([&] { ++opened; });
    Tick(form.Timer_Mrtx);
    // A timer still running at interval 0 would fire again during this extra wait and raise the
    // count above 1.
    QTest::qWait(20);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(form.Timer_Mrtx->isActive());
}

// Adds a running gateway and server with one member whose birthday is today, so a birthday run has
// exactly one message to send.
class StartupBirthdays : public StartupTimers {
protected:
    void SetUp() override
    {
        StartupTimers::SetUp();
        ASSERT_TRUE(gateway.started);
        startServer();
        TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString(QStringLiteral("SMS"), QStringLiteral("Net"), gateway.address());
        // The server must be running before this, since the statement goes straight to its account
        // database. The name in angle brackets is a placeholder: for this member the text becomes
        // 小明生日快乐.
        sql("update SMS_SYS set SMS_Name='shop', SMS_Pass='" + StoredGatewayPassword(QStringLiteral("secret")).toStdString() +
            "', Auto_dl=-1, hysr=-1, hysr_nr='<会员姓名>生日快乐'");
        sql("insert into Member (M_ID, M_Name, M_Type, M_Tel, BirState, M_Birthday) values ('S1', '小明', '普通', '13800000001', 0, '" +
            QDate::currentDate().toString(QStringLiteral("MM-dd")).toStdString() + "')");
        SetBirthdayPauseForTests(1);
        InstallTextMessageServices(StartupServices());
    }
    void sql(const std::string& text)
    {
        server->app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    LocalSmsGateway gateway;
};

TEST_F(StartupBirthdays, StartUpLogsInAndTheBirthdayTickGreetsTodaysMembers)
{
    TForm1& form = connectedWindow();
    Load_Text_Messages(); // start-up step S14
    EXPECT_EQ(form.StatusPane(3), QStringLiteral("短信账号登录成功；短信余额：100"));
    ASSERT_TRUE(StartupServices().BirthdayMessagesOn && StartupServices().BirthdayMessagesOn());

    // The tick only sets the run going; the messages are read after the jobs have finished.
    Tick(form.Timer5);
    ASSERT_TRUE(WaitForSmsJobs());
    const auto sent = gateway.service->Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(sent[0].text), QStringLiteral("小明生日快乐"));
}

TEST_F(StartupBirthdays, SwitchedOffBeforeTheTickTheRunSendsNothing)
{
    TForm1& form = connectedWindow();
    Load_Text_Messages();
    // Cleared after the settings were loaded and before the tick, so the test shows that the
    // switch counts at the moment the timer fires.
    hysr_SMS = false;
    Tick(form.Timer5);
    ASSERT_TRUE(WaitForSmsJobs());
    EXPECT_TRUE(gateway.service->Messages().empty());
}

} // namespace
