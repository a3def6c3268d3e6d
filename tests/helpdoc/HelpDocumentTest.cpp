#include <gtest/gtest.h>

#include <QFile>

#include "HelpDocument.h"

namespace {

struct EscapeCase {
    const char* name;
    QString text;
    QByteArray rtf;
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << c.name;
}

class RtfTextTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(RtfTextTest, WritesTheTextAsRtfReadsIt) {
    EXPECT_EQ(RtfText(GetParam().text).toStdString(), GetParam().rtf.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RtfTextTest,
    testing::Values(EscapeCase{"Ascii", "Enter 11503", "Enter 11503"},
                    EscapeCase{"Braces", "{a}", "\\{a\\}"},
                    EscapeCase{"Backslash", "C:\\TF", "C:\\\\TF"},
                    EscapeCase{"Chinese", "學費", "{\\u23416?\\u-29509?}"},
                    // Text after a run stays outside its group.
                    EscapeCase{"ChineseThenDigits", "（TF40110）說明",
                               "{\\u-248?}TF40110{\\u-247?\\u-30038?\\u26126?}"},
                    // Units above 0x7FFF are written as negative numbers.
                    EscapeCase{"FullWidthColon", "：", "{\\u-230?}"},
                    EscapeCase{"OutsideTheBasicPlane", "𠀋", "{\\u-10176?\\u-9205?}"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST(HelpRtfTest, EachLineIsAParagraphOfItsKind) {
    const QByteArray rtf = HelpRtf(QStringLiteral("# T\n\n## S\n- i\np {x}\n"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\qc\\sa240\\b\\fs36 T\\b0")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\b\\fs28 S\\b0")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\u8226?\\tab i\\par")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\sa120 p \\{x\\}\\par")) << rtf.toStdString();
    // Four lines with text give four paragraphs; the blank line adds none.
    EXPECT_EQ(rtf.count("\\par\n"), 4);
}

// A brace out of place would end the document early: a word processor shows the rest as
// nothing, or refuses the file.
TEST(HelpRtfTest, TheShippedDocumentsGroupsAreBalanced) {
    QFile text(QStringLiteral(TF_HELP_TEXT));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray rtf = HelpRtf(QString::fromUtf8(text.readAll()));
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Skips the character after a backslash, so that an escaped brace is not counted as a
        // group. For a control word this passes over only its first letter.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth == 0) {
            // Exactly one byte may follow the brace that closes the outermost group.
            EXPECT_EQ(i, rtf.size() - 2) << "the document's group ends early";
            break;
        }
        ASSERT_GE(depth, 0);
    }
    // Without the cast a signed char above 0x7F would be negative and pass the comparison.
    for (const auto c : rtf) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
}

}  // namespace
