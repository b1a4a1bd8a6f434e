// Unit PYIndexUnit: pinyin initials of U+4E00 to U+9FA5.
#include "common/calendar/pinyin_index.h"
#include "engine/common/pinyin_initials.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Decodes the UTF-8 literals of the case tables for PYIndexUnit, which works on QString, while
// engine::pinyinIndex takes the same bytes as they stand. The mixed texts run through both, so the
// client's and the server's codes cannot drift apart unnoticed.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

TEST(PinyinIndex, GetStrPYIndexOnMixedText)
{
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    };
    // A character with a reading becomes one lowercase letter, anything else is copied. In
    // 帮宝适纸尿裤L码 the copied L keeps its case between the generated letters: bbsznk, L, m.
    const Case cases[] = {
        {"中文商品A1", "zwspA1", "a documented example"},
        {"", "", "empty text"},
        {"abcXYZ", "abcXYZ", "ASCII letters keep their case"},
        {"0123456789", "0123456789", "digits"},
        {"a-b_c.d/e (f)+*#@!", "a-b_c.d/e (f)+*#@!", "ASCII punctuation and blank"},
        {"婴儿奶粉900g", "yenf900g", "Chinese then digits and a letter"},
        {"强生(Johnson)婴儿润肤露200ml", "qs(Johnson)yerfl200ml", "product name"},
        {"帮宝适纸尿裤L码", "bbsznkLm", "letter between Chinese characters"},
        {"好孩子推车", "hhztc", "all Chinese"},
        {"贝亲奶瓶240毫升", "bqnp240hs", "digits inside"},
        {"，。！？、；：“”‘’（）【】《》", "，。！？、；：“”‘’（）【】《》", "full-width punctuation passes through"},
        {"奶瓶（大号）", "np（dh）", "full-width brackets around Chinese"},
        {"ＡＢＣ１２３", "ＡＢＣ１２３", "full-width letters and digits pass through"},
        {"café", "café", "Latin-1 letter passes through"},
        {"〇号", "〇h", "U+3007 is outside the table"},
        {"㐀龦", "㐀龦", "U+3400 below and U+9FA6 above the table"},
        {"一龥", "yy", "U+4E00 and U+9FA5, the table's first and last characters"},
        {"𠀀童", "𠀀t", "a character beyond U+FFFF (surrogate pair) passes through whole"},
        {"한글カナ", "한글カナ", "Korean and Japanese kana"},
        {"兙克", "兙k", "a table character without a Mandarin reading passes through"},
        {"长颈鹿", "zjl", "polyphonic: the first kMandarin reading (zhǎng) wins"},
        {"银行", "yx", "polyphonic: xíng before háng"},
        {"会员卡", "hyk", "polyphonic: huì before kuài"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.why);
        EXPECT_EQ(PYIndexUnit::GetStrPYIndex(U(c.text)).toStdString(), c.expected);
        EXPECT_EQ(engine::pinyinIndex(c.text), c.expected) << "the server's short codes on UTF-8";
    }
}

// E5 announces three bytes and C3 two, while 80 can only continue a sequence. After a bad byte the
// reading starts again at the very next one, so in the last case x is kept and 王 still becomes w.
TEST(PinyinIndex, BytesThatAreNoUtf8PassThrough)
{
    // A cut-off sequence, a stray continuation byte and a lead byte without its continuation.
    const std::string cut = std::string("王") + "\xE5\xB0";
    EXPECT_EQ(engine::pinyinIndex(cut), "w\xE5\xB0");
    // A hex escape takes in all hex digits that follow it. The l here and the x below are none,
    // but a letter from a to f in that place would change the byte.
    EXPECT_EQ(engine::pinyinIndex("\x80李\xC3"), "\x80l\xC3");
    EXPECT_EQ(engine::pinyinIndex("\xE5x王"), "\xE5xw");
}

// Only the first character counts: 中国 gives z, not zg. With onlyOne false the initials of its
// other readings follow, the main reading first. If that character has no reading, the whole text
// comes back, not just its first character.
TEST(PinyinIndex, GetPYIndexOfTheFirstCharacter)
{
    struct Case {
        const char* word;
        bool onlyOne;
        const char* expected;
    };
    const Case cases[] = {
        {"", true, ""},
        {"", false, ""},
        {"一", true, "y"},
        {"一", false, "y"},
        {"丁", true, "d"},
        {"丁", false, "dz"},
        {"万", false, "wm"},
        {"中国", true, "z"},
        {"中", false, "z"},
        {"会", true, "h"},
        {"会", false, "hk"},
        {"系", false, "xj"},
        {"重", false, "zct"},  // at most three letters
        {"A中", true, "A中"},  // first character outside the table: the text unchanged
        {"，好", false, "，好"},
        {"兙x", true, "兙x"},  // no Mandarin reading: the text unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.onlyOne ? " only one" : " all"));
        EXPECT_EQ(PYIndexUnit::GetPYIndex(U(c.word), c.onlyOne).toStdString(), c.expected);
    }
}

// Walks the whole range, so a shifted or damaged table entry shows up even for characters no other
// test uses.
TEST(PinyinIndex, EveryCharacterOfTheTable)
{
    // The characters expected to give no letter. Their number is the 10 subtracted at the end, so
    // both have to change together.
    const std::set<char32_t> withoutReading = {0x5159, 0x5161, 0x55E7, 0x685B, 0x70EA,
                                               0x74E7, 0x74F0, 0x74F1, 0x74FC, 0x7505};
    int letters = 0;
    for (char32_t ch = 0x4E00; ch <= 0x9FA5; ++ch) {
        const QString initials = PYIndexUnit::PinyinInitials(ch, false);
        if (withoutReading.count(ch)) {
            EXPECT_TRUE(initials.isEmpty()) << std::hex << unsigned(ch);
            continue;
        }
        // ASSERT ends the test at the first bad entry, where a shifted table would otherwise
        // report thousands.
        ASSERT_GE(initials.size(), 1) << std::hex << unsigned(ch);
        ASSERT_LE(initials.size(), 3) << std::hex << unsigned(ch);
        for (QChar c : initials) {
            const char16_t u = c.unicode();
            // No pinyin syllable begins with i, u or v; those sounds are spelled with y or w.
            ASSERT_TRUE(u >= u'a' && u <= u'z' && u != u'i' && u != u'u' && u != u'v') << std::hex << unsigned(ch);
            EXPECT_EQ(initials.count(c), 1);  // further readings add only new letters
        }
        // The short form has to be the first letter of the full one, so both agree on the main
        // reading.
        EXPECT_EQ(PYIndexUnit::PinyinInitials(ch, true), initials.left(1));
        ++letters;
    }
    // 0x9FA5 - 0x4E00 + 1 is 20902 characters, which leaves 20892 with letters.
    EXPECT_EQ(letters, 20902 - 10);
    // The neighbours on both sides of the range must give nothing, which would catch a bound that
    // is off by one.
    EXPECT_TRUE(PYIndexUnit::PinyinInitials(0x4DFF, true).isEmpty());
    EXPECT_TRUE(PYIndexUnit::PinyinInitials(0x9FA6, true).isEmpty());
}
