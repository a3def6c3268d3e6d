/*
 * Checks that SqlStatement keeps its SQL, with a ? for each value, apart from the values
 * themselves, and that it can still write the whole out as literals. The operator << gathers plain
 * pieces, SqlText and SqlNumber values or another statement. Sql, Values and Placeholders expose
 * the parts, and Text puts them together.
 */
#include <gtest/gtest.h>

#include "data/SqlStatement.h"

namespace {

// The text a statement stands for is what the suite has always written: each text value in
// quotes, quotes doubled, blanks kept; each number as PlainNumber writes it.
TEST(SqlStatementTest, WritesItsValuesInAsLiterals) {
    struct Case {
        const char* name;
        SqlStatement statement;
        const char16_t* sql;
        const char16_t* text;
    };
    // Appending a statement has to move its placeholder: the ? at index 9 of the condition lands
    // at 27 + 9 = 36, after the 27 characters already in joined.
    SqlStatement condition;
    condition << u" and B = " << SqlText{QStringLiteral("b")};
    SqlStatement joined;
    joined << u"select A from T where A = " << SqlText{QStringLiteral("a")} << condition
           << u" and C = " << SqlNumber{3};
    // In the case with ? as a value, Text has to go by the recorded positions: the ? inside the
    // value and the one in ?x are plain characters and must not be filled in.
    const Case cases[] = {
        {"AsItStands", SqlStatement(QStringLiteral("select 'x' from T")), u"select 'x' from T",
         u"select 'x' from T"},
        {"QuotesDoubledBlanksKept",
         SqlStatement() << u"select A from T where A = " << SqlText{QStringLiteral("O'Neil  ")},
         u"select A from T where A = ?", u"select A from T where A = 'O''Neil  '"},
        {"EmptyAndNull",
         SqlStatement() << u"values (" << SqlText{QString()} << u", " << SqlText{QLatin1String("")}
                        << u")",
         u"values (?, ?)", u"values ('', '')"},
        {"Numbers",
         SqlStatement() << u"values (" << SqlNumber{1200} << u"," << SqlNumber{-150.5} << u","
                        << SqlNumber{0} << u")",
         u"values (?,?,?)", u"values (1200,-150.5,0)"},
        {"PlaceholderCharactersInValues",
         SqlStatement() << u"where A = " << SqlText{QStringLiteral("?")} << u" and B = ?x",
         u"where A = ? and B = ?x", u"where A = '?' and B = ?x"},
        {"StatementsJoined", joined, u"select A from T where A = ? and B = ? and C = ?",
         u"select A from T where A = 'a' and B = 'b' and C = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.statement.Sql(), QString::fromUtf16(c.sql));
        EXPECT_EQ(c.statement.Text(), QString::fromUtf16(c.text));
        // Each recorded position must point at a ? in the SQL, so a wrong shift on joining shows
        // up here.
        for (qsizetype i = 0; i < c.statement.Values().size(); ++i)
            EXPECT_EQ(c.statement.Sql().at(c.statement.Placeholders().at(i)), u'?');
    }
}

// Answers are reused for the same statement only: the same SQL with other values is another.
TEST(SqlStatementTest, EqualOnlyWithTheSameValues) {
    // The SQL is the same for both kinds of value, so a difference between the results can come
    // only from the value or its type.
    const auto where = [](const QString& value, bool number) {
        SqlStatement sql;
        sql << u"select A from T where A = ";
        if (number)
            sql << SqlNumber{value.toDouble()};
        else
            sql << SqlText{value};
        return sql;
    };
    EXPECT_EQ(where(QStringLiteral("1"), false), where(QStringLiteral("1"), false));
    EXPECT_EQ(qHash(where(QStringLiteral("1"), false)), qHash(where(QStringLiteral("1"), false)));
    EXPECT_NE(where(QStringLiteral("1"), false), where(QStringLiteral("2"), false));
    EXPECT_NE(where(QStringLiteral("1"), false), where(QStringLiteral("1"), true));
    // Both sides read the same as Text, yet differ: one holds the 1 as a value, the other has it
    // in its SQL.
    EXPECT_NE(where(QStringLiteral("1"), false),
              SqlStatement(QStringLiteral("select A from T where A = '1'")));
}

}  // namespace
