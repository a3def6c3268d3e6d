/*
 * Checks TranslateOdbcEscapes, which rewrites ODBC escapes such as {FN SUBSTRING(...)} into the
 * SQL of the chosen dialect, here SQLite. The table covers spacing, letter case, nesting and
 * string literals, whose content must stay as it is. The other tests cover texts that must be
 * refused with a DbError and very deep nesting.
 */
#include <gtest/gtest.h>

#include "data/DbError.h"
#include "data/EscapeTranslator.h"

namespace {

// The name becomes part of the test name, so it is limited to letters, digits and underscores.
struct EscapeCase {
    const char* name;
    QString sql;
    QString expected;
};

class EscapeTranslatorTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTranslatorTest, TranslatesScalarFunctions) {
    EXPECT_EQ(TranslateOdbcEscapes(GetParam().sql, SqlDialect::Sqlite), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTranslatorTest,
    testing::Values(
        EscapeCase{"plain", "select 1 from T", "select 1 from T"},
        EscapeCase{"substring", " AND {FN SUBSTRING(A.ST_DATE,1,6)}<='200812'",
                   " AND SUBSTR(A.ST_DATE,1,6)<='200812'"},
        EscapeCase{"lower_case_and_blanks", "{ fn  substring (X,7,2) }", "SUBSTR(X,7,2)"},
        EscapeCase{"nested_parentheses", "{FN SUBSTRING(COALESCE(A,'0'),1,(1+5))}",
                   "SUBSTR(COALESCE(A,'0'),1,(1+5))"},
        EscapeCase{"nested_escape", "{FN SUBSTRING({FN SUBSTRING(A,1,6)},5,2)}",
                   "SUBSTR(SUBSTR(A,1,6),5,2)"},
        EscapeCase{"literal_untouched", "select '{FN SUBSTRING(a,1,2)}' from T",
                   "select '{FN SUBSTRING(a,1,2)}' from T"},
        EscapeCase{"doubled_quote_in_literal", "where A='it''s {x}' and {fn SUBSTRING(B,1,1)}='Z'",
                   "where A='it''s {x}' and SUBSTR(B,1,1)='Z'"},
        EscapeCase{"two_escapes", "{FN SUBSTRING(A,1,6)}>{FN SUBSTRING(B,1,6)}",
                   "SUBSTR(A,1,6)>SUBSTR(B,1,6)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeTranslatorTest, RefusesWhatItDoesNotKnow) {
    // In order: a function that is not supported, a date escape, an escape without its closing
    // brace, and a string literal that never ends.
    for (const char* sql :
         {"select {FN LEFT(A,2)} from T", "select {d '2008-12-01'} from T",
          "select {FN SUBSTRING(A,1,2) from T", "select {fn SUBSTRING(a,1,1)} 'open"}) {
        try {
            TranslateOdbcEscapes(QString::fromUtf8(sql), SqlDialect::Sqlite);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "translated " << sql;
        } catch (const DbError& e) {
            // Just the start of the description is compared, so the detail after the line break
            // may vary.
            EXPECT_TRUE(
                e.Description().startsWith(QStringLiteral("SQL 指令的格式有誤，無法執行。\r")))
                << e.Description().toStdString();
        }
    }
}

// Nesting costs no call stack: a hostile text as deep as the body limit allows is refused or
// translated, never a crash (the service runs this on its worker threads).
TEST(EscapeTranslatorTest, DeepNestingNeitherCrashesNorLosesText) {
    constexpr int Depth = 100000;
    // None of the 100,000 escapes is closed, so the text must end in a DbError.
    EXPECT_THROW(
        TranslateOdbcEscapes(QStringLiteral("select ") + QStringLiteral("{fn").repeated(Depth),
                             SqlDialect::Sqlite),
        DbError);
    // A well-formed text of 100,000 levels around a single A. Each level shrinks from 20
    // characters to 12, so 2,000,001 characters become 1,200,001, and the comparison covers the
    // complete result.
    const QString deep = QStringLiteral("{fn SUBSTRING(").repeated(Depth) + u'A' +
                         QStringLiteral(",1,9)}").repeated(Depth);
    EXPECT_EQ(
        TranslateOdbcEscapes(deep, SqlDialect::Sqlite),
        QStringLiteral("SUBSTR(").repeated(Depth) + u'A' + QStringLiteral(",1,9)").repeated(Depth));
}

}  // namespace
