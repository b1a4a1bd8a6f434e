// The text scrambler: round trips, the seed, the key rules and text that is not hexadecimal.
#include "common/core/scrambler.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "support/test_server.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The program folder is replaced before each test body, because the default keys come from a
// settings file there; each test gets its own fixture object and so its own folder member.
class Scrambler : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderForTests(QString::fromStdString(folder.str())); }
    void TearDown() override { SetProgramFolderForTests(QString()); }
    testing_support::TempFolder folder;
};

TEST_F(Scrambler, RoundTripsTextsUnderTheSameKey)
{
    struct TCase {
        const char16_t* text;
        const char16_t* key;
    } cases[] = {
        {u"ffffff", u"qarmun"},
        {u"a1b2c3", u"qarmun"},
        {u"\u0001\u00fe~ Z", u"k"},           // the ends of the byte range
        {u"a longer text than the key is", u"ab"},
        {u"", u"qarmun"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString key = QString::fromUtf16(c.key);
        const QString scrambled = EncrypStr(text, key);
        // One seed byte and one byte per character are written as two digits each: the five
        // characters in the third row give 2 + 2 * 5 = 12 digits, and the empty text still gives
        // 2.
        EXPECT_EQ(scrambled.length(), 2 + 2 * text.length()) << scrambled.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(scrambled).hasMatch());
        EXPECT_EQ(UncrypStr(scrambled, key), text) << text.toStdString();
    }
}

// A fixed input pins the stored format, which round trips cannot do if both directions change
// together. Backwards: 0xD6 xor 'q' = 167, less 0x41 is 102; 0x5C xor 'a' = 61, less 0xD6 is -153,
// plus 255 is 102 again.
TEST_F(Scrambler, FollowsTheByteRuleSoStoredValuesStayReadable)
{
    // Seed 0x41, key "qa": 'f' (102) -> (102+0x41)%255 = 167 xor 'q' (113) = 0xD6;
    // 'f' -> (102+0xD6)%255 = 61 xor 'a' (97) = 0x5C.
    EXPECT_EQ(UncrypStr(QStringLiteral("41D65C"), QStringLiteral("qa")), QStringLiteral("ff"));
}

TEST_F(Scrambler, TwoScramblingsOfOneTextDifferButBothComeBack)
{
    QSet<QString> outputs;
    for (int i = 0; i < 8; ++i) {
        const QString s = EncrypStr(QStringLiteral("123456"), QStringLiteral("qarmun"));
        EXPECT_EQ(UncrypStr(s, QStringLiteral("qarmun")), QStringLiteral("123456"));
        outputs.insert(s);
    }
    // The set drops repeats, so two different outputs among eight are enough, and a seed that
    // comes up twice does no harm.
    EXPECT_GT(outputs.size(), 1);
}

TEST_F(Scrambler, AnotherKeyGivesOtherCharacters)
{
    const QString s = EncrypStr(QStringLiteral("ffffff"), QStringLiteral("qarmun"));
    const QString wrong = UncrypStr(s, QStringLiteral("other"));
    EXPECT_NE(wrong, QStringLiteral("ffffff"));
    // A wrong key raises no error and keeps the length, so callers cannot detect it from either.
    EXPECT_EQ(wrong.length(), 6);
}

TEST_F(Scrambler, EmptyKeyUsesTheFirstCharacterOfTheDefaultKeyOnly)
{
    const QString s = EncrypStr(QStringLiteral("abc"), QString());
    EXPECT_EQ(UncrypStr(s, QString()), QStringLiteral("abc"));
    // Every character went with "k" alone: the key "k" reads it, the whole default key does not.
    EXPECT_EQ(UncrypStr(s, QStringLiteral("k")), QStringLiteral("abc"));
    // Both keys begin with "k", so the first character still comes out right; the difference
    // starts at the second, where "o" is used in place of "k".
    EXPECT_NE(UncrypStr(s, QStringLiteral("korvam")), QStringLiteral("abc"));
}

TEST_F(Scrambler, DefaultKeysAreSettingsWithTheShippedValues)
{
    EXPECT_EQ(ScramblerDefaultKey(), QStringLiteral("korvam"));
    EXPECT_EQ(CardPasswordKey(), QStringLiteral("qarmun"));
    TIniFile ini(QStringLiteral("SysSetup.ini"));
    ini.WriteString(QStringLiteral("user"), QStringLiteral("scrambler_key"), QStringLiteral("zeta"));
    ini.WriteString(QStringLiteral("user"), QStringLiteral("card_key"), QStringLiteral("shopkey"));
    // The getters answered with the shipped values a moment ago, so they have to read the settings
    // again on each call.
    EXPECT_EQ(ScramblerDefaultKey(), QStringLiteral("zeta"));
    EXPECT_EQ(CardPasswordKey(), QStringLiteral("shopkey"));
    const QString s = EncrypStr(QStringLiteral("abc"), QString());
    EXPECT_EQ(UncrypStr(s, QStringLiteral("z")), QStringLiteral("abc"));
}

TEST_F(Scrambler, EmptyAndSeedOnlyTextsUnscrambleToNothing)
{
    const QString empty = EncrypStr(QString(), QStringLiteral("qarmun"));
    // An empty text still carries its seed. Input without even a seed, as in the last check, also
    // gives an empty text and no error.
    EXPECT_EQ(empty.length(), 2);
    EXPECT_EQ(UncrypStr(empty, QStringLiteral("qarmun")), QString());
    EXPECT_EQ(UncrypStr(QString(), QStringLiteral("qarmun")), QString());
}

TEST_F(Scrambler, TextThatIsNotHexadecimalRaisesAConversionError)
{
    // The cases cover a bad seed, a bad pair after a good seed, and pairs with a sign or a blank,
    // which a lenient number parser would accept.
    for (const char* bad : {"zz1234", "41GG", "41-1", "41 1"})
        EXPECT_THROW(UncrypStr(QString::fromLatin1(bad), QStringLiteral("qarmun")), EConvertError) << bad;
}

} // namespace
