#pragma once

#include <QString>
#include <QVarLengthArray>
#include <optional>

// A statement as the database may prepare it once and run again: its text with some string
// literals replaced by "?", their values bound in the same order. The values are read from the
// statement's own text where each literal stands, not copied out.
struct TemplateLiterals {
    struct Literal {
        qsizetype start;  // the opening quote
        qsizetype end;    // just past the closing quote
        bool doubledQuotes;
        // The value inside the quotes, valid while the statement's text lives; with doubled
        // quotes still doubled.
        QStringView Quoted(const QString& sql) const {
            return QStringView(sql).mid(start + 1, end - start - 2);
        }
        // The value, quotes undoubled; an empty literal is an empty, not a null, text.
        QString Value(const QString& sql) const;
    };
    QVarLengthArray<Literal, 16> literals;

    // Writes the template's text (each literal a "?") into `text`, reusing its storage.
    void WriteText(const QString& sql, QString& text) const;
};

// The literals to bind of one SELECT, INSERT, UPDATE or DELETE statement; nothing for any other
// text (several statements, statements of other kinds, texts that already hold placeholders),
// which then runs as it is. With parameterize false no literal is bound.
//
// A literal becomes a value only where that cannot change the answer: anywhere in a change, and
// in a query only after its top-level FROM and outside subqueries, because SQLite names a result
// column after the text of its expression. A query joined with UNION, INTERSECT or EXCEPT, and a
// literal written with a prefix (E'..', X'..'), keep their literals.
std::optional<TemplateLiterals> FindTemplateLiterals(const QString& sql, bool parameterize);
