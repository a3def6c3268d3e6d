#pragma once

#include <QList>
#include <QString>
#include <optional>

// Whose rules read a statement's text: where a literal, a quoted name or a comment ends is not
// the same for every engine, and a check that reads the text otherwise than the engine does
// can be led to take one statement for another.
enum class SqlDialect {
    Sqlite,
    // standard_conforming_strings on: a backslash in '...' is an ordinary character. The
    // service sets it so for every call.
    Postgres,
    // An engine behind an ODBC driver: only what every engine reads alike is read at all.
    Unknown,
};

struct SqlToken {
    enum Kind {
        Blank,
        Comment,
        Literal,         // a plain '...' string, quotes doubled inside
        Number,          // digits, with a decimal part
        Word,            // a keyword or a plain name, also a number run into letters
        QuotedName,      // "...", and in SQLite [...] and `...`
        SpecialLiteral,  // E'...', U&'...', X'...', a dollar-quoted string ...
        Parameter,       // ?, $1, :name ...
        Symbol,          // one character of punctuation or an operator
    };
    Kind kind;
    qsizetype start;
    qsizetype end;  // just past the token

    QStringView Text(const QString& sql) const { return QStringView(sql).mid(start, end - start); }
};

// The tokens of the text as the dialect's engine reads it. Nothing when the text cannot be read
// with certainty: a literal, name or comment left open, a NUL character, and for an unknown
// engine anything engines read differently (a backslash in a literal, a comment inside a
// comment, "$", a prefixed literal or name).
std::optional<QList<SqlToken>> SqlTokens(const QString& sql, SqlDialect dialect);

// True for what a statement to prepare never holds besides its own placeholders: statement
// ends, casts and names read with ":", "$" or "@", dollar-quoted strings. A text holding one runs
// as it stands.
bool RunsOnlyAsText(const SqlToken& token, const QString& sql);
