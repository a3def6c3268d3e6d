#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <optional>

// A statement as the database may prepare it once and run again: its text with some string
// literals replaced by "?" and their values, to be bound in the same order.
struct StatementTemplate {
    QString text;
    QStringList values;  // quotes undoubled; an empty literal is an empty, not a null, text
};

// The template of one SELECT, INSERT, UPDATE or DELETE statement; nothing for any other text
// (several statements, statements of other kinds, texts that already hold placeholders), which
// then runs as it is. With parameterize false the template is the text itself.
//
// A literal becomes a value only where that cannot change the answer: anywhere in a change, and
// in a query only after its top-level FROM and outside subqueries, because SQLite names a result
// column after the text of its expression. A query joined with UNION, INTERSECT or EXCEPT, and a
// literal written with a prefix (E'..', X'..'), keep their literals.
std::optional<StatementTemplate> MakeStatementTemplate(const QString& sql, bool parameterize);

// Where the literals a template binds stand in its statement, for who reads the values from the
// statement's own text instead of copying them out: the same decisions as MakeStatementTemplate.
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
        QString Value(const QString& sql) const;
    };
    QVarLengthArray<Literal, 16> literals;

    // Writes the template's text (each literal a "?") into `text`, reusing its storage.
    void WriteText(const QString& sql, QString& text) const;
};

std::optional<TemplateLiterals> FindTemplateLiterals(const QString& sql, bool parameterize);
