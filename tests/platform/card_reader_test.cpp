// Member card readers: Read_IC through the simulated reader with each failing step, the reader
// commands, the number's encodings and the card password setting.
#include "common/card/read_ic.h"
#include "common/core/scrambler.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "platform/card_reader/apdu_card_reader.h"
#include "platform/card_reader/card_apdus.h"
#include "support/test_server.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Fixture that gives each test its own program folder holding Sys_Setup.ini and card.json, so
// Read_IC runs its whole path from the settings through the reader to the edit box. The box starts
// as "HY-OLD", which lets a test tell an untouched box from one that was written.
class CardReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolderForTests(QString::fromStdString(folder.str()));
        SetCardReaderForTests(nullptr);
        box.setText(QStringLiteral("HY-OLD"));
        settings(true, 0, QString());
    }
    void TearDown() override
    {
        // The installed reader and the program folder are set outside the fixture, so both are put
        // back here; otherwise the next test would inherit a reader or folder that belongs to this
        // one.
        SetCardReaderForTests(nullptr);
        SetProgramFolderForTests(QString());
    }

    QString cardFile() const { return QString::fromStdString(folder.str()) + QStringLiteral("/card.json"); }

    // Writes the settings that Read_IC looks up. A kind of 0 reads 4442 cards and 1 reads M1
    // cards. The password goes in as given, so callers scramble it first; an empty one means the
    // factory password.
    void settings(bool on, int kind, const QString& scrambledPassword)
    {
        TIniFile ini(QStringLiteral("Sys_Setup.ini"));
        // With saving held back, the values reach the file together in UpdateFile, which must
        // therefore stay the last call.
        ini.setAutoSave(false);
        ini.WriteBool(QStringLiteral("IC"), QStringLiteral("ICzt"), on);
        ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("IClx"), kind);
        ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("ICdk"), 3);
        ini.WriteString(QStringLiteral("IC"), QStringLiteral("ICPWD"), scrambledPassword);
        // Driver 1 selects the simulated reader, and ICReader then holds the path of the card
        // image instead of a reader's name.
        ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("ICDriver"), 1);
        ini.WriteString(QStringLiteral("IC"), QStringLiteral("ICReader"), cardFile());
        ini.UpdateFile();
    }

    // Replaces the card image; Truncate keeps the tail of a longer earlier image out of the JSON.
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    void card(const char* json)
    {
        QFile file(cardFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    testing_support::TempFolder folder;
    QLineEdit box;
};

TEST_F(CardReading, ReadsTheNumberWithTheFactoryPasswordWhenNoneIsSet)
{
    card(R"({"card": "4442", "number": "HY0001"})");
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("HY0001"));
    // A successful read also selects the whole number, so the next typed text replaces it.
    EXPECT_EQ(box.selectedText(), QStringLiteral("HY0001"));
}

TEST_F(CardReading, ReadsCardsWithTheShopsOwnPasswordAndEitherEncoding)
{
    settings(true, 0, EncrypStr(QStringLiteral("A1B2C3"), CardPasswordKey()));
    // In UTF-16 these 10 digits take 20 bytes, exactly the number of bytes that is read.
    card(R"({"card": "4442", "password": "A1B2C3", "number": "8800123456", "encoding": "utf16"})");
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("8800123456"));
    // One byte per digit makes 22 bytes here, so the final "78" is cut off.
    card(R"({"card": "4442", "password": "A1B2C3", "number": "8800123456789012345678"})");
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("88001234567890123456")); // 20 bytes at most
}

TEST_F(CardReading, EachFailingStepShowsItsMessageAndLeavesTheBox)
{
    // The rows follow the order of the steps: opening the reader, finding the card, presenting the
    // password. The cards of the "zz12" and "12345" rows would accept the factory password, so
    // these rows also prove that an unusable setting is reported and not replaced by the default.
    struct TCase {
        const char* name;
        const char* image;     // nullptr: no card image file at all
        QString password;      // ICPWD
        const char16_t* message;
    } cases[] = {
        {"no reader", nullptr, QString(), u"打开读卡器失败！"},
        {"reader unplugged", R"({"reader": false})", QString(), u"打开读卡器失败！"},
        {"no card", R"({"card": "none"})", QString(), u"没找到卡片，请插入4442卡！"},
        {"another kind of card", R"({"card": "m1", "number": "M1"})", QString(), u"没找到卡片，请插入4442卡！"},
        {"wrong password", R"({"card": "4442", "password": "123456", "number": "HY1"})", QString(), u"卡片密码错误！"},
        {"locked card", R"({"card": "4442", "attempts": 0, "number": "HY1"})", QString(), u"卡片密码错误！"},
        {"corrupted setting", R"({"card": "4442", "number": "HY1"})", QStringLiteral("zz12"), u"卡片密码错误！"},
        {"setting not six digits", R"({"card": "4442", "number": "HY1"})", EncrypStr(QStringLiteral("12345"), CardPasswordKey()),
         u"卡片密码错误！"},
        {"setting under another key", R"({"card": "4442", "password": "A1B2C3", "number": "HY1"})",
         EncrypStr(QStringLiteral("A1B2C3"), QStringLiteral("other")), u"卡片密码错误！"},
    };
    for (const auto& c : cases) {
        // The previous row's image must go, or a row with a null image would still find a card.
        QFile::remove(cardFile());
        if (c.image)
            card(c.image);
        settings(true, 0, c.password);
        // A new handler for each row expects exactly that row's message; done() then shows that it
        // appeared, which the false result alone does not.
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf16(c.message)).withIcon(QMessageBox::Information);
        EXPECT_FALSE(Read_IC(nullptr, &box)) << c.name;
        EXPECT_TRUE(ui.done()) << c.name;
        EXPECT_EQ(box.text(), QStringLiteral("HY-OLD")) << c.name;
    }
}

// A reader whose memory read fails after everything else worked.
class TFailingReadReader : public TSimulatedCardReader {
public:
    using TSimulatedCardReader::TSimulatedCardReader;
    bool ReadMainMemory(int, int, QByteArray&) override { return false; }
};

TEST_F(CardReading, FailedMemoryReadShowsItsMessage)
{
    card(R"({"card": "4442", "number": "HY1"})");
    // The installed reader takes precedence over the one in the settings. It uses the same image,
    // so opening, card check and password succeed and only the last step fails.
    SetCardReaderForTests(std::make_unique<TFailingReadReader>(cardFile()));
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("读IC卡数据失败！"));
    EXPECT_FALSE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("HY-OLD"));
}

TEST_F(CardReading, ReadingSwitchedOffOrABlankCardDoesNothing)
{
    card(R"({"card": "4442", "number": "HY1"})");
    settings(false, 0, QString());
    EXPECT_FALSE(Read_IC(nullptr, &box));
    // Reading is switched on again so that the missing number is the only reason for the next
    // false.
    settings(true, 0, QString());
    card(R"({"card": "4442"})");
    EXPECT_FALSE(Read_IC(nullptr, &box));
    settings(true, 7, QString());
    EXPECT_FALSE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("HY-OLD"));
}

TEST_F(CardReading, M1CardsGiveTheirNumberOrNothingWithoutAMessage)
{
    settings(true, 1, QString());
    card(R"({"card": "m1", "number": "M1000042"})");
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("M1000042"));

    box.setText(QStringLiteral("HY-OLD"));
    // No card, a card under a key other than the configured one, and a card of the wrong kind:
    // with M1 cards each of them just returns false.
    for (const char* image : {R"({"card": "none"})", R"({"card": "m1", "key": "A0A1A2A3A4A5", "number": "M1"})",
                              R"({"card": "4442", "number": "HY1"})"}) {
        card(image);
        EXPECT_FALSE(Read_IC(nullptr, &box)) << image;
    }
    // This object saves by itself, so no UpdateFile is needed. With the key set, the kind of card
    // refused in the loop above becomes readable.
    TIniFile(QStringLiteral("Sys_Setup.ini")).WriteString(QStringLiteral("IC"), QStringLiteral("M1Key"), QStringLiteral("A0A1A2A3A4A5"));
    card(R"({"card": "m1", "key": "A0A1A2A3A4A5", "number": "M7"})");
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("M7"));
}

TEST(CardNumber, DecodesSingleByteAndUtf16Numbers)
{
    // A zero ends the number in either encoding, so a leading zero gives an empty text even with
    // digits behind it. Blanks around the number are trimmed.
    struct TCase {
        QByteArray bytes;
        const char* number;
    } cases[] = {
        {QByteArray("1234\0\0\0\0", 8), "1234"},
        {QByteArray("1\0" "2\0" "3\0\0\0", 10), "123"},
        {QByteArray("1\0\0\0", 4), "1"},
        {QByteArray(" 77 ", 4), "77"},
        {QByteArray("\0" "99", 3), ""},
        {QByteArray(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardNumberText(c.bytes), QString::fromLatin1(c.number)) << c.bytes.toHex().toStdString();
}

TEST(CardApdus, CommandsCarryTheirBytes)
{
    EXPECT_EQ(CardApdu::SelectSle4442().toHex(), "ffa4000001" "06");
    EXPECT_EQ(CardApdu::PresentCode(QByteArray::fromHex("A1B2C3")).toHex(), "ff20000003a1b2c3");
    // Address 32 is sent as 0020 and length 20 as 14, both in hex.
    EXPECT_EQ(CardApdu::ReadMemory(32, 20).toHex(), "ffb0002014");
    EXPECT_EQ(CardApdu::LoadKey(QByteArray::fromHex("FFFFFFFFFFFF")).toHex(), "ff82000006ffffffffffff");
    EXPECT_EQ(CardApdu::Authenticate(4).toHex(), "ff860000050100046000");
    EXPECT_EQ(CardApdu::ReadBlock(4).toHex(), "ffb0000410");
}

TEST(CardApdus, ResponsesAreJudgedByTheirStatusWord)
{
    EXPECT_TRUE(CardApdu::Succeeded(QByteArray::fromHex("31329000")));
    // The last two bytes are the status word and the rest is data: 31 32 90 00 gives "12".
    EXPECT_EQ(CardApdu::Data(QByteArray::fromHex("31329000")), QByteArray("12"));
    EXPECT_FALSE(CardApdu::Succeeded(QByteArray::fromHex("6300")));
    // A single byte is too short to hold a status word and counts as failure.
    EXPECT_FALSE(CardApdu::Succeeded(QByteArray::fromHex("90")));
    EXPECT_TRUE(CardApdu::CodeAccepted(QByteArray::fromHex("9007")));
    // A presented code is accepted only with 9007. Even 9000, the ending that Succeeded takes, is
    // a refusal here, so the two checks cannot stand in for each other.
    for (const char* refused : {"9003", "9001", "9000", "6A81", ""})
        EXPECT_FALSE(CardApdu::CodeAccepted(QByteArray::fromHex(refused))) << refused;
}

} // namespace
