// The rules of the mass text-message screens without a window: the number check, the length
// question, the refused part of a gateway reason, the separators and encodings of a phone file, and
// the quick picks of the send log.
#include "backoffice/members/sms/sms_rules.h"
#include "platform/raw_print/gbk_text.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace {

using testing_support::NamedBy;

struct TNumberLineCase {
    const char* what;
    const char* line;
    bool accepted;
};

class SmsNumberLine : public ::testing::TestWithParam<TNumberLineCase> {};

// A line is trimmed before it is measured. Eleven or twelve characters pass and ten or thirteen do
// not. Digits are not required, so "1abcdefghij" passes, while "23800000001" has the right length
// and fails on its first character.
TEST_P(SmsNumberLine, IsAcceptedByLengthAndFirstCharacterOnly)
{
    EXPECT_EQ(IsAcceptedNumberLine(QString::fromUtf8(GetParam().line)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmsNumberLine,
    ::testing::Values(TNumberLineCase{"eleven digit mobile", "13800000001", true},
                      TNumberLineCase{"twelve digit landline", "057112345678", true},
                      TNumberLineCase{"eleven characters not all digits", "1abcdefghij", true},
                      TNumberLineCase{"blanks around are trimmed", "  13800000001  ", true},
                      TNumberLineCase{"empty line is skipped", "   ", true},
                      TNumberLineCase{"ten characters", "1380000000", false},
                      TNumberLineCase{"thirteen characters", "1380000000123", false},
                      TNumberLineCase{"starts with two", "23800000001", false}),
    NamedBy<&TNumberLineCase::what>());

TEST(SmsNumberList, TheFirstIllegalLineIsFoundAfterEmptyLines)
{
    const auto illegal = FirstIllegalNumber(QStringLiteral("13800000001\r\n\r\n  2380000000 \n1380000000"));
    ASSERT_TRUE(illegal.has_value());
    EXPECT_EQ(illegal->line, 2);
    EXPECT_EQ(illegal->text, QStringLiteral("2380000000"));
    EXPECT_FALSE(FirstIllegalNumber(QStringLiteral("13800000001\n\n057112345678")).has_value());
}

struct TLengthCase {
    const char* what;
    int length;
    bool asks;
};

class SmsLengthQuestion : public ::testing::TestWithParam<TLengthCase> {};

TEST_P(SmsLengthQuestion, IsAskedAboveOneHundredTwentyCharacters)
{
    // The text is built from one repeated Chinese character, so the limit is shown to count
    // characters, not bytes: 120 of them take 360 bytes in UTF-8 and still raise no question.
    EXPECT_EQ(MessageNeedsLengthQuestion(QString(GetParam().length, QChar(0x4F60))), GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmsLengthQuestion,
                         ::testing::Values(TLengthCase{"exactly 120 sent without question", 120, false},
                                           TLengthCase{"121 asks first", 121, true}),
                         NamedBy<&TLengthCase::what>());

struct TReasonCase {
    const char* what;
    const char* reason;
    const char* enclosed; // nullptr: nothing to select
};

class SmsRefusalReason : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(SmsRefusalReason, NamesThePartBetweenItsFirstParentheses)
{
    const auto enclosed = EnclosedRefusedText(QString::fromUtf8(GetParam().reason));
    // A null expectation means the reason names no part; the return keeps the dereference below
    // from being reached with nothing in it.
    if (!GetParam().enclosed) {
        EXPECT_FALSE(enclosed.has_value());
        return;
    }
    ASSERT_TRUE(enclosed.has_value());
    EXPECT_EQ(*enclosed, QString::fromUtf8(GetParam().enclosed));
}

// A closing parenthesis counts only behind an opening one, so "屏蔽词)赌博" gives nothing. With two
// pairs the search ends at the first closing one and gives "甲", not the stretch up to "乙".
INSTANTIATE_TEST_SUITE_P(
    Cases, SmsRefusalReason,
    ::testing::Values(TReasonCase{"word in parentheses", "短信内容含有屏蔽词(赌博)", "赌博"},
                      TReasonCase{"only the first pair counts", "屏蔽词(甲)和(乙)", "甲"},
                      TReasonCase{"no parentheses", "内容不合规", nullptr},
                      TReasonCase{"opening only", "屏蔽词(赌博", nullptr},
                      TReasonCase{"closing before opening", "屏蔽词)赌博", nullptr}),
    NamedBy<&TReasonCase::what>());

TEST(SmsPhoneFile, EachSeparatorStartsAgainFromTheTextAsRead)
{
    const QString asRead = QStringLiteral("13800000001,13800000002;13800000003");
    const QString commas = SplitAtSeparator(asRead, QStringLiteral(","));
    EXPECT_EQ(commas, QStringLiteral("13800000001\n13800000002;13800000003"));
    // The split works on asRead, not on the result for the comma, so the comma is back and just
    // the semicolon has become a line break.
    EXPECT_EQ(SplitAtSeparator(asRead, QStringLiteral(";")), QStringLiteral("13800000001,13800000002\n13800000003"));
    EXPECT_EQ(SplitAtSeparator(QStringLiteral("1||2||3"), QStringLiteral("||")), QStringLiteral("1\n2\n3"));
    // An empty separator must hand the text back unchanged.
    EXPECT_EQ(SplitAtSeparator(asRead, QString()), asRead);
}

TEST(SmsPhoneFile, ReadsUtf8WithOrWithoutMarkAndGbkOtherwise)
{
    const QString text = QStringLiteral("张三 13800000001");
    EXPECT_EQ(DecodePhoneFile(text.toUtf8()), text);
    // The three bytes in front are the UTF-8 byte order mark. It has to be dropped, or the first
    // line would begin with an invisible character.
    EXPECT_EQ(DecodePhoneFile(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    const QByteArray gbk = ToGbk(text);
    // Guards the next check: a text with the same bytes in both encodings would prove nothing
    // about telling them apart.
    ASSERT_NE(gbk, text.toUtf8());
    EXPECT_EQ(DecodePhoneFile(gbk), text);
}

TEST(SmsPhoneFile, CountsLinesWithoutATrailingEmptyOne)
{
    // A break at the very end opens no further line, so "1\n2\n" counts 2. An empty line in the
    // middle does count, which makes "1\n\n3" 3.
    EXPECT_EQ(PhoneCountText(QString()), QStringLiteral("共有0个电话"));
    EXPECT_EQ(PhoneCountText(QStringLiteral("1\n2\n")), QStringLiteral("共有2个电话"));
    EXPECT_EQ(PhoneCountText(QStringLiteral("1\n\n3")), QStringLiteral("共有3个电话"));
}

TEST(SmsLog, QuickPicksEndTodayAndStartWhereTheirPeriodStarts)
{
    // The day is handed in, so the result does not depend on the clock. From Wednesday the 16th
    // the picks start on that same day, on Monday the 14th, on the first of the month, on the
    // first of the year and on 1 January 2000.
    const QDate wednesday(2026, 12, 16);
    const QDate expected[] = {wednesday, QDate(2026, 12, 14), QDate(2026, 12, 1), QDate(2026, 1, 1), QDate(2000, 1, 1)};
    for (int pick = 0; pick < 5; ++pick) {
        QDate from, to;
        ASSERT_TRUE(SmsLogRange(pick, wednesday, from, to)) << pick;
        EXPECT_EQ(from, expected[pick]) << pick;
        EXPECT_EQ(to, wednesday) << pick;
    }
    QDate from, to;
    // Picks run from 0 to 4; a number beyond them is answered with false.
    EXPECT_FALSE(SmsLogRange(5, wednesday, from, to));
}

} // namespace
