/*
 * Tests how a received SQL text is split into a template with placeholders and the values bound to
 * them. Each case of the table goes through TemplateOf, which calls ReceivedStatement for the
 * SQLite dialect and reduces the result to plain strings. The test then compares text and values,
 * or expects no result where the statement is not one to prepare. A new rule is tested by adding a
 * row to the table.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "ReceivedStatement.h"

namespace {

// A statement as a reader sees it: its text with placeholders and the values bound into it.
struct Made {
    QString text;
    QStringList values;
};

// Gives nullopt where the statement is not to be prepared. For the others it also checks that
// template and values together still give back the exact text received, so each prepared case of
// the table tests this without saying so.
std::optional<Made> TemplateOf(const QString& sql) {
    const std::optional<SqlStatement> received = ReceivedStatement(sql, SqlDialect::Sqlite);
    if (!received) return std::nullopt;
    // Whatever is taken out, the text the service was sent is the one it stands for.
    EXPECT_EQ(received->Text(), sql);
    Made made{received->Sql(), {}};
    for (const SqlValue& value : received->Values()) {
        EXPECT_EQ(value.kind, SqlValue::Kind::Text);
        made.values.append(value.text);
    }
    return made;
}

struct TemplateCase {
    const char* name;
    const char* sql;
    const char* text;  // nullptr: the statement is not one to prepare
    QStringList values;
};

// Lets GoogleTest print a case by its name in failure messages instead of dumping the bytes of the
// struct.
void PrintTo(const TemplateCase& c, std::ostream* out) {
    *out << c.name;
}

class ReceivedStatementTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(ReceivedStatementTest, BindsOnlyLiteralsThatCannotChangeTheAnswer) {
    const TemplateCase& c = GetParam();
    const auto made = TemplateOf(QString::fromUtf8(c.sql));
    if (!c.text) {
        EXPECT_FALSE(made.has_value());
        return;
    }
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->text, QString::fromUtf8(c.text));
    EXPECT_EQ(made->values, c.values);
    // QString's == holds a null string equal to an empty one, so the comparison above would miss a
    // value that had turned null.
    for (const QString& value : made->values) EXPECT_FALSE(value.isNull());
}

// In a query, only literals after FROM in the outermost select are bound; those in the select
// list, in subqueries, in unions or with a prefix keep their text. Inserts and updates bind all
// their literals. For example, B='O''Neil' and C='''' become B=? and C=?, with the values O'Neil
// and a single quote, each doubled quote being undone. Values are listed in the order of their
// placeholders.
const TemplateCase TemplateCases[] = {
    {"WhereValuesAfterFrom",
     "select A from T where B='01' and C <> 'x'",
     "select A from T where B=? and C <> ?",
     {"01", "x"}},
    {"SelectListLiteralsKeepTheirText",
     "select 'a', B from T where C='c'",
     "select 'a', B from T where C=?",
     {"c"}},
    {"SubqueriesKeepTheirLiterals",
     "select (select max(D) from U where E='e') from T where F='f' and G in (select H from V "
     "where I='i')",
     "select (select max(D) from U where E='e') from T where F=? and G in (select H from V "
     "where I='i')",
     {"f"}},
    {"GroupsThatAreNoSubqueryBind",
     "select A from T where (B = '' or B = '0')",
     "select A from T where (B = ? or B = ?)",
     {"", "0"}},
    {"DoubledQuotesAreOneQuote",
     "select A from T where B='O''Neil' and C=''''",
     "select A from T where B=? and C=?",
     {"O'Neil", "'"}},
    {"PlaceholderCharactersInsideLiteralsBind",
     "select A from T where B='a?b:c;--d'",
     "select A from T where B=?",
     {"a?b:c;--d"}},
    {"KeptLiteralsMayHoldQuestionMarks",
     "select '?', A from T where B='b'",
     "select '?', A from T where B=?",
     {"b"}},
    {"LikePatternsBind",
     "select A from T where B like 'a%_'",
     "select A from T where B like ?",
     {"a%_"}},
    {"UnionsKeepEveryLiteral",
     "select 'a' from T where B='b' union select 'c' from U",
     "select 'a' from T where B='b' union select 'c' from U",
     {}},
    {"PrefixedLiteralsKeepTheirText",
     "select A from T where B=E'x' and C=X'00'",
     "select A from T where B=E'x' and C=X'00'",
     {}},
    {"CommentsAndQuotedNamesAreNoLiterals",
     "select \"it's\" from T -- it's\n where B='b' /* 'c' */",
     "select \"it's\" from T -- it's\n where B=? /* 'c' */",
     {"b"}},
    {"ChangesBindEveryLiteral",
     "insert into T (A, B) values ('a', 'b''c')",
     "insert into T (A, B) values (?, ?)",
     {"a", "b'c"}},
    {"UpdatesBindSetAndWhere",
     "UPDATE T SET A='1' WHERE B='2'",
     "UPDATE T SET A=? WHERE B=?",
     {"1", "2"}},
    {"SchemaChangesAreNotPrepared", "create table T (A varchar(2) default 'x')", nullptr, {}},
    {"SeveralStatementsAreNotPrepared", "delete from T; delete from U", nullptr, {}},
    {"PlaceholdersAreNotPrepared", "select A from T where B=?", nullptr, {}},
    {"CastsAreNotPrepared", "select A::text from T", nullptr, {}},
    {"UnendedLiteralIsNotPrepared", "select A from T where B='x", nullptr, {}},
    {"UnbalancedParenthesisIsNotPrepared", "select A from T where (B='x'", nullptr, {}},
};

// The case names become part of the test names, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReceivedStatementTest, testing::ValuesIn(TemplateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
