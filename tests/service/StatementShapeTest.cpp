#include <gtest/gtest.h>

#include "StatementShape.h"

namespace {

// A statement of the suite's form, its values in place of "%1" and "%2".
const QString Form =
    QStringLiteral("SELECT NAME_CHI FROM TFM01 WHERE BRANCH='%1' AND STUD_NO=%2 ORDER BY 1");
const QString Shape =
    QStringLiteral("SELECT NAME_CHI FROM TFM01 WHERE BRANCH='' AND STUD_NO=0 ORDER BY 0");

struct ShapeCase {
    const char* name;
    const char* first;  // the values, as they stand in the text
    const char* second;
    // Whether the text keeps the form's shape under SQLite, PostgreSQL and an unknown engine.
    bool sqlite;
    bool postgres;
    bool unknown;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

const ShapeCase Cases[] = {
    {"PlainValues", "01", "5", true, true, true},
    {"DoubledQuote", "O''Neil", "5", true, true, true},
    {"NegativeAndDecimalNumber", "01", "-12.5", true, true, true},
    {"SqlInsideTheValue", "x'' ; DELETE FROM TFT08 --", "5", true, true, true},
    {"CommentMarksInsideTheValue", "/* -- */", "5", true, true, true},
    // Read with standard strings, the backslash is a character; an engine that escapes with
    // it would read the rest of the text as part of the value, or the value as SQL.
    {"BackslashBeforeTheQuote", "01\\", "5", true, true, false},
    {"EscapeString", "01", "E'x'", false, false, false},
    {"DollarQuoted", "01", "$$x$$", false, false, false},
    {"NumberRunIntoLetters", "01", "1e5", false, false, false},
    {"HexNumber", "01", "0x1F", false, false, false},
    {"Parameter", "01", "?", false, false, false},
    {"SubqueryInsteadOfAValue", "01", "(SELECT 1)", false, false, false},
    {"SecondStatementAfterTheValue", "01", "5; DELETE FROM TFT08", false, false, false},
    {"UnterminatedLiteral", "01", "'x", false, false, false},
};

class StatementShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(StatementShapeTest, KeepsTheFormOnlyWhereEveryValueIsAValueToTheEngine) {
    const ShapeCase& c = GetParam();
    const QString sql = Form.arg(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    EXPECT_EQ(StatementShape(sql, SqlDialect::Sqlite) == Shape, c.sqlite) << sql.toStdString();
    EXPECT_EQ(StatementShape(sql, SqlDialect::Postgres) == Shape, c.postgres);
    EXPECT_EQ(StatementShape(sql, SqlDialect::Unknown) == Shape, c.unknown);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementShapeTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TokenCase {
    const char* name;
    const char* sql;
    SqlDialect dialect;
    const char* words;  // the words and names the engine sees, "|" between; "-": unreadable
};

void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.name;
}

const TokenCase TokenCases[] = {
    {"PostgresNestsComments", "/* /* */ SET */ select 1", SqlDialect::Postgres, "select"},
    {"SqliteEndsACommentAtTheFirstEnd", "/* /* */ SET */ select 1", SqlDialect::Sqlite,
     "SET|select"},
    {"UnknownEngineReadsNoNestedComment", "/* /* */ */ select 1", SqlDialect::Unknown, "-"},
    {"DollarQuoteHidesAQuote", "select $$'$$, x", SqlDialect::Postgres, "select|x"},
    {"TaggedDollarQuote", "select $a$ $$ ' $a$, x", SqlDialect::Postgres, "select|x"},
    {"EscapeStringEscapesTheQuote", "select E'\\'', x", SqlDialect::Postgres, "select|x"},
    {"PlainStringKeepsTheBackslash", "select '\\', x", SqlDialect::Postgres, "select|x"},
    {"UnicodeName", "select U&\"a\\0061\" from t", SqlDialect::Postgres, "select|from|t"},
    {"SqliteBracketName", "select [x'] from t", SqlDialect::Sqlite, "select|[x']|from|t"},
    {"DollarInsideAName", "select a$b from t", SqlDialect::Postgres, "select|a$b|from|t"},
};

class SqlTokensTest : public testing::TestWithParam<TokenCase> {};

TEST_P(SqlTokensTest, ReadsTheTextAsTheEngineDoes) {
    const TokenCase& c = GetParam();
    const QString sql = QString::fromUtf8(c.sql);
    const auto tokens = SqlTokens(sql, c.dialect);
    if (QLatin1String(c.words) == u"-") {
        EXPECT_FALSE(tokens);
        return;
    }
    ASSERT_TRUE(tokens);
    QStringList words;
    for (const SqlToken& token : *tokens)
        if (token.kind == SqlToken::Word || token.kind == SqlToken::QuotedName)
            words.append(token.Text(sql).toString());
    EXPECT_EQ(words.join(u'|'), QString::fromUtf8(c.words));
}

// SQLite would end the text at the NUL and run what stands before it.
TEST(SqlTokens, ATextHoldingANulIsNotRead) {
    const QString sql = QStringLiteral("select 1") + QChar(0) + QStringLiteral("; delete from t");
    for (const SqlDialect dialect : {SqlDialect::Sqlite, SqlDialect::Postgres, SqlDialect::Unknown})
        EXPECT_FALSE(SqlTokens(sql, dialect));
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlTokensTest, testing::ValuesIn(TokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
