/*
 * Checks the text helpers: splitting off tokens, Big5 lengths and codes, reading numbers out of
 * text and writing them back. Tables drive the token and leading-number cases; the other tests
 * call their routines directly. Some routines change the caller's string as well as returning a
 * value, so those tests look at both. The one routine that shows a message is tested with a
 * scripted person set as the message sink.
 */
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "text/Big5.h"
#include "text/TextRoutines.h"

namespace {

// rest is what the source must hold after the call, since NextToken cuts the token and its
// delimiter off the caller's string.
struct TokenCase {
    const char* name;
    QString source;
    QString delimiter;
    QString token;
    QString rest;
};

class NextTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(NextTokenTest, SplitsAtTheFirstDelimiter) {
    const TokenCase& c = GetParam();
    // A copy, because the parameter is const and NextToken changes its argument.
    QString source = c.source;
    EXPECT_EQ(NextToken(source, c.delimiter), c.token);
    EXPECT_EQ(source, c.rest);
}

// Without a delimiter in it, the whole source is the token and nothing is left. An empty token
// does not mean the end: ",x" gives an empty token with "x" still to come, so a loop has to look
// at the rest.
INSTANTIATE_TEST_SUITE_P(Cases, NextTokenTest,
                         testing::Values(TokenCase{"first", "a,b,c", ",", "a", "b,c"},
                                         TokenCase{"last", "c", ",", "c", ""},
                                         TokenCase{"leading_delimiter", ",x", ",", "", "x"},
                                         TokenCase{"trailing_delimiter", "a;", ";", "a", ""},
                                         TokenCase{"empty_source", "", ";", "", ""},
                                         TokenCase{"multi_character", "ab--cd", "--", "ab", "cd"},
                                         TokenCase{"delimiter_longer_than_source", "ab", "abc",
                                                   "ab", ""},
                                         TokenCase{"chinese", "收費 年月", " ", "收費", "年月"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NextTokenTest, EmptyDelimiterIsRefusedWithAMessage) {
    ScriptedDialogs person;
    SetMessageSink(&person);
    QString source = QStringLiteral("a,b");
    EXPECT_EQ(NextToken(source, QString()), QString());
    EXPECT_EQ(source, QStringLiteral("a,b"));
    // The sink points at a local object, so it is taken back before that object goes. It also
    // comes before the ASSERT, which would leave the test early on a failure.
    SetMessageSink(nullptr);
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.Messages()[0].text, QStringLiteral("參考字串不可以空白！"));
    EXPECT_EQ(person.Messages()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(person.Messages()[0].title.isNull());
}

// A Chinese character takes two bytes and an ASCII one takes one: eight characters and a blank
// make 8 * 2 + 1 = 17.
TEST(ByteLengthTest, CountsBig5Bytes) {
    EXPECT_EQ(ByteLength(QStringLiteral("97/12")), 5);
    EXPECT_EQ(ByteLength(QStringLiteral("收費")), 4);
    EXPECT_EQ(ByteLength(QStringLiteral("收費年月 格式錯誤")), 17);
    EXPECT_EQ(ByteLength(QString()), 0);
    // Characters Big5 cannot hold count as one "?".
    EXPECT_EQ(ByteLength(QStringLiteral("한😀")), 2);
}

TEST(Big5Test, CharacterCodesAreSignedSixteenBit) {
    EXPECT_EQ(Big5::CharCode(QChar(u'A')), 65);
    // The two bytes A6 AC form 42668, which is above 32767 and so reads as -22868 in signed
    // sixteen bits. The next line expects 63, the code of "?", for a character Big5 lacks.
    EXPECT_EQ(Big5::CharCode(QChar(u'收')), 0xA6AC - 65536);
    EXPECT_EQ(Big5::CharCode(QChar(u'한')), 63);
    EXPECT_EQ(Big5::Decode(Big5::Encode(QStringLiteral("收費年月 ok"))),
              QStringLiteral("收費年月 ok"));
}

struct ValueCase {
    const char* name;
    QString text;
    double value;
};

class TextValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(TextValueTest, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(TextValue(GetParam().text), GetParam().value);
}

// Blanks, tabs and line ends inside the number are skipped, so "1 234" is 1234. Reading stops at
// the first character that does not fit, which leaves 1 of "1,234" and 97 of "97/12"; with no
// digits the value is 0. D marks an exponent just as E does, so "2D-2" is 0.02, and an exponent
// letter without digits is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextValueTest,
    testing::Values(ValueCase{"decimal", "1234.5", 1234.5}, ValueCase{"trailing_text", "12abc", 12},
                    ValueCase{"inner_blank", "1 234", 1234}, ValueCase{"no_number", "abc", 0},
                    ValueCase{"empty", "", 0}, ValueCase{"negative", "-12.5元", -12.5},
                    ValueCase{"sign_then_blank", "- 7", -7}, ValueCase{"plus", "+5", 5},
                    ValueCase{"tab_and_newline", "\t1\n2", 12},
                    ValueCase{"only_fraction", ".5", 0.5}, ValueCase{"second_point", "1.2.3", 1.2},
                    ValueCase{"exponent_e", "1.5E3", 1500}, ValueCase{"exponent_d", "2D-2", 0.02},
                    ValueCase{"exponent_without_digits", "7E", 7},
                    ValueCase{"comma_stops", "1,234", 1}, ValueCase{"lone_sign", "-", 0},
                    ValueCase{"slash_stops", "97/12", 97}),
    [](const auto& info) { return std::string(info.param.name); });

// The trimmed text is written back to the caller, but its comma stays; separators are left out
// only for the value. TextValue, by contrast, would read "1,234" as 1.
TEST(AmountValueTest, DropsSeparatorsAndTrimsTheCallersText) {
    QString cell = QStringLiteral("  2,000 ");
    EXPECT_DOUBLE_EQ(AmountValue(cell), 2000);
    EXPECT_EQ(cell, QStringLiteral("2,000"));
    EXPECT_DOUBLE_EQ(AmountValue(QStringLiteral("1,234")), 1234);
    EXPECT_DOUBLE_EQ(AmountValue(QStringLiteral("-12.5元")), -12.5);
    EXPECT_DOUBLE_EQ(AmountValue(QString()), 0);
}

// Stricter than TextValue, which finds a number in "12abc" and "1 2". Blanks are allowed around
// the number but not inside it, a comma may not come first, and full-width digits are refused.
TEST(IsNumericTextTest, AcceptsOnlyAWholeNumber) {
    for (const char* text :
         {"500", "-500", "+5", "1,000", "1234.56", "12.", ".5", "1.5E3", "2D-2", " 7 "})
        EXPECT_TRUE(IsNumericText(QString::fromUtf8(text))) << text;
    for (const char* text : {"", "abc", "12abc", "-", ".", ",100", "1.2.3", "7E", "１２", "1 2"})
        EXPECT_FALSE(IsNumericText(QString::fromUtf8(text))) << text;
}

// A tab survives the trimming, as only spaces are taken off. QString compares null and empty as
// equal, so the first check accepts either.
TEST(NzTextTest, TrimsSpacesOnlyAndWritesNumbersPlainly) {
    EXPECT_EQ(NzText(QVariant()), QString());
    EXPECT_EQ(NzText(QVariant(QStringLiteral("  王小明 "))), QStringLiteral("王小明"));
    EXPECT_EQ(NzText(QVariant(QStringLiteral("\tx "))), QStringLiteral("\tx"));
    EXPECT_EQ(NzText(QVariant(1234.56)), QStringLiteral("1234.56"));
    EXPECT_EQ(NzText(QVariant(3000.0)), QStringLiteral("3000"));
    EXPECT_EQ(NzText(QVariant(qlonglong(12))), QStringLiteral("12"));
}

TEST(NumberTextTest, PlainDecimalWithoutNoiseOrExponent) {
    EXPECT_EQ(PlainNumber(1234.56), QStringLiteral("1234.56"));
    // The sum is not exactly the double nearest to 0.3, so its text needs all these digits to read
    // back as the same value.
    EXPECT_EQ(PlainNumber(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(PlainNumber(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(PlainNumber(-500), QStringLiteral("-500"));
    EXPECT_EQ(PlainNumber(-0.0), QStringLiteral("0"));
}

TEST(NumberTextTest, AmountFormats) {
    EXPECT_EQ(FormatAmount(0), QStringLiteral("0"));
    EXPECT_EQ(FormatAmount(12500), QStringLiteral("12,500"));
    EXPECT_EQ(FormatAmount(-500), QStringLiteral("-500"));
    EXPECT_EQ(FormatAmount(-1234567), QStringLiteral("-1,234,567"));
    EXPECT_EQ(FormatAmount(1234.56), QStringLiteral("1,235"));
    // Rounding comes before grouping, so 999.5 gains a digit and with it a comma.
    EXPECT_EQ(FormatAmount(999.5), QStringLiteral("1,000"));
    // A tie goes to the even neighbour, so 2.5 goes down to 2 but 3.5 up to 4.
    EXPECT_DOUBLE_EQ(RoundHalfEven(2.5), 2);
    EXPECT_DOUBLE_EQ(RoundHalfEven(3.5), 4);
    EXPECT_DOUBLE_EQ(RoundHalfEven(-2.5), -2);
}

}  // namespace
