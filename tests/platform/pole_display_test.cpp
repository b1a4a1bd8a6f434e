// The customer display's commands and ports: the amount in its shortest form, the indicator digit, the
// port numbers mapped to devices by the settings, and the simulated display recording what was sent.
#include "support/case_names.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "platform/pole_display/pole_display.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The expected text becomes a QByteArray by way of a C string, which ends at the first zero byte,
// so a case can't expect a zero byte in the command.
struct TDisplayCase {
    const char* what;
    int state;
    double amount;
    const char* bytes;
};

class DisplayBytes : public ::testing::TestWithParam<TDisplayCase> {};

TEST_P(DisplayBytes, LightTheIndicatorAndShowTheShortestAmount)
{
    const TDisplayCase& c = GetParam();
    EXPECT_EQ(PoleDataBytes(c.state, engine::Money::fromDouble(c.amount)), QByteArray(c.bytes));
}

// With state 2 and 12.5 the result is escape, s, 2, then escape, Q, A, the amount and a carriage
// return. The hex escapes end where they should because s and Q are not hex digits; a digit or a
// letter from A to F right after \x1B would be read as part of it.
INSTANTIATE_TEST_SUITE_P(Amounts, DisplayBytes,
                         ::testing::Values(TDisplayCase{"a total of twelve fifty drops its zero", 2, 12.5, "\x1Bs2\x1BQA12.5\r"},
                                           TDisplayCase{"change of five shows no decimals", 4, 5, "\x1Bs4\x1BQA5\r"},
                                           TDisplayCase{"zero after a posting", 2, 0, "\x1Bs2\x1BQA0\r"},
                                           TDisplayCase{"a refund keeps its sign and cents", 2, -3.25, "\x1Bs2\x1BQA-3.25\r"},
                                           TDisplayCase{"a unit price of whole hundreds", 1, 300, "\x1Bs1\x1BQA300\r"}),
                         testing_support::NamedBy<&TDisplayCase::what>());

class DisplayPorts : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderForTests(folder.path()); }
    void TearDown() override
    {
        // The open port outlives a single test, so it is closed here, while the temporary folder
        // that may hold its recording still exists.
        COM_Close();
        SetProgramFolderForTests(QString());
    }
    // A file that can't be opened reads as empty, so a missing recording looks the same as nothing
    // sent.
    QByteArray Recorded()
    {
        QFile f(folder.filePath(QStringLiteral("display.bin")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir folder;
};

TEST_F(DisplayPorts, PortNumbersMapToTheirDevices)
{
    EXPECT_EQ(PoleDisplayDevice(1), QStringLiteral("/dev/ttyS0"));
    // Without a setting, port n becomes ttyS(n-1), so 10 gives ttyS9; the entry written below for
    // COM3 takes the place of that rule.
    EXPECT_EQ(PoleDisplayDevice(10), QStringLiteral("/dev/ttyS9"));
    TIniFile(QStringLiteral("SysSetup.ini")).WriteString("COM_KX", "COM3", QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(PoleDisplayDevice(3), QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(DisplayPorts, OpeningTwiceClearsAgainAndClosingClearsLast)
{
    // A device written as record: and a path sends the display's bytes to that file, the one
    // Recorded() reads back.
    TIniFile(QStringLiteral("SysSetup.ini")).WriteString("COM_KX", "COM2", QStringLiteral("record:") + folder.filePath(QStringLiteral("display.bin")));
    EXPECT_TRUE(COM_Open(2, 2400));
    EXPECT_TRUE(COM_Open(2, 2400)); // the settings dialog opens it again: no harm
    EXPECT_TRUE(COM_Data(2, engine::Money::fromDouble(12.5)));
    EXPECT_TRUE(COM_Clear());
    EXPECT_TRUE(COM_Close());
    EXPECT_FALSE(COM_IsOpen());
    EXPECT_FALSE(COM_Data(2, engine::Money())); // closed: nothing sent, false
    // One 0x0C comes from each of the two opens, then the amount command, then one from COM_Clear
    // and one from COM_Close. The refused COM_Data after closing adds nothing.
    EXPECT_EQ(Recorded(), QByteArray("\x0C\x0C\x1Bs2\x1BQA12.5\r\x0C\x0C"));
}

TEST_F(DisplayPorts, APortThatCannotBeOpenedAnswersFalse)
{
    TIniFile(QStringLiteral("SysSetup.ini")).WriteString("COM_KX", "COM4", folder.filePath(QStringLiteral("no-such-tty")));
    EXPECT_FALSE(COM_Open(4, 2400));
    EXPECT_FALSE(COM_IsOpen());
    // Port 11 has no entry in the settings here and is refused as well.
    EXPECT_FALSE(COM_Open(11, 2400));
}

} // namespace
