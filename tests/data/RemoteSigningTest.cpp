#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/DbError.h"
#include "data/StatementKey.h"
#include "text/Big5.h"

namespace {

// Checksums worked out by hand with the multipliers 29 3 17 11 5 23 7 13 (positions 0-7):
// the term of character i is code × Multipliers[i mod 8] × key code at (i mod 20) + 1.
struct ChecksumCase {
    const char* name;
    QString key;
    QString statement;
    QString prefix;
};
void PrintTo(const ChecksumCase& c, std::ostream* os) {
    *os << c.name;
}

class ChecksumTest : public testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, GivesTheTenDigitPrefix) {
    const StatementKey key = MakeStatementKey(GetParam().key, QString());
    EXPECT_EQ(StatementChecksum(key, GetParam().statement), GetParam().prefix);
    QString signedText = GetParam().statement;
    SignStatement(key, signedText);
    EXPECT_EQ(signedText, GetParam().prefix + GetParam().statement);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, ChecksumTest,
    testing::Values(
        // 'a' 97 × 3 × 'B' 66 + 'b' 98 × 17 × ' ' 32 (a short key is padded with spaces)
        ChecksumCase{"AsciiWithShortKey", "AB", "ab", "0000072518"},
        // 收 is A6 AC: 42668 − 65536 = −22868, + 32768 = 9900; 9900 × 3 × 66
        ChecksumCase{"DoubleByteCharacterShiftedPositive", "AB", "收", "0001960200"},
        // a key character is not shifted: 97 × 3 × −22868 = −6654588, the last ten of
        // "0000000000-6654588"
        ChecksumCase{"DoubleByteKeyCharacterStaysNegative", "A收", "a", "00-6654588"},
        // 21 × 'x': characters 1-19 use key positions 2-20, character 20 position 1 and
        // character 21 position 2 again; the key's tail "XYZ12" is never read
        ChecksumCase{"KeyLongerThanTwentyWrapsAndIgnoresItsTail", "ABCDEFGHIJKLMNOPQRSTXYZ12",
                     QString(21, u'x'), "0002456160"},
        // 400 × 龜 (C0 74 → 16500) with a key of "~" (126): 16500 × 126 × 50 × 108 =
        // 11226600000, eleven digits beyond 32 bits; the first digit is dropped
        ChecksumCase{"ElevenDigitSumKeepsItsLastTen", QString(20, u'~'), QString(400, u'龜'),
                     "1226600000"},
        ChecksumCase{"EmptyStatement", "AB", "", "0000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerifiedStatementTest, AcceptsOnlyItsOwnChecksum) {
    const StatementKey key = MakeStatementKey(QStringLiteral("收費Key"), QString());
    QString signedText = QStringLiteral("select 1 from TCM00 where SYS_ID='A'");
    SignStatement(key, signedText);
    EXPECT_EQ(VerifiedStatement(key, signedText),
              QStringLiteral("select 1 from TCM00 where SYS_ID='A'"));

    QString changed = signedText;
    changed.back() = u'B';
    EXPECT_FALSE(VerifiedStatement(key, changed));
    EXPECT_FALSE(VerifiedStatement(key, signedText.mid(10)));
    EXPECT_FALSE(VerifiedStatement(key, QStringLiteral("000000001")));
    EXPECT_FALSE(
        VerifiedStatement(MakeStatementKey(QStringLiteral("other"), QString()), signedText));
    EXPECT_EQ(VerifiedStatement(key, QStringLiteral("0000000000")), QString());
}

class KeyFileTest : public testing::Test {
  protected:
    QString Write(const QByteArray& content) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Enc.rpt"));
};

TEST_F(KeyFileTest, LiesInTheReportFolderBesideTheProgram) {
    EXPECT_EQ(KeyFilePath(QStringLiteral("/opt/tf/EXEFILE/")),
              QStringLiteral("/opt/tf/Report/Enc.rpt"));
}

TEST_F(KeyFileTest, ReadsBig5KeyAndSecondLine) {
    struct Case {
        const char* name;
        QString content;  // written in CP950
        QString line2;
    };
    for (const Case& c :
         {Case{"crlf", "收費\r\nTF-測試\r\nline 3\r\n", "TF-測試"},
          Case{"lf", "收費\nTF-測試\n", "TF-測試"}, Case{"cr", "收費\rTF-測試", "TF-測試"},
          Case{"one line", "收費\r\n", ""}, Case{"no line end", "收費", ""}}) {
        const StatementKey loaded = LoadStatementKey(Write(Big5::Encode(c.content)));
        EXPECT_EQ(loaded.KeyFileLine2, c.line2) << c.name;
        EXPECT_EQ(loaded.KeyCodes[0], -22868) << c.name;  // 收 A6 AC
        EXPECT_EQ(loaded.KeyCodes[1], -18865) << c.name;  // 費 B6 4F
        for (int j = 2; j < StatementKey::KeyLength; ++j)
            EXPECT_EQ(loaded.KeyCodes[j], 32) << c.name;
    }
}

TEST_F(KeyFileTest, MissingOrKeylessFileIsRefused) {
    EXPECT_THROW(LoadStatementKey(path), DbError);
    EXPECT_THROW(LoadStatementKey(Write("")), DbError);
    EXPECT_THROW(LoadStatementKey(Write("\r\nTF40110\r\n")), DbError);
    EXPECT_THROW(LoadStatementKey(dir.path()), DbError);  // a folder, not a file
}

}  // namespace
