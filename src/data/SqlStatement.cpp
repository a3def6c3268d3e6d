/*
 * Builds SQL that keeps its values apart: Value() puts a `?` into sql_, its offset into
 * placeholders_ and the value into values_, the last two at the same index. Text() merges them
 * into one string with the values written in, so both lists must grow together.
 */
#include "SqlStatement.h"

#include <QHashFunctions>
#include <QStringList>

#include "text/TextRoutines.h"

SqlStatement& SqlStatement::Value(SqlValue::Kind kind, QString text) {
    placeholders_.append(sql_.size());
    sql_ += u'?';
    values_.append({kind, std::move(text)});
    return *this;
}

SqlStatement& SqlStatement::operator<<(const SqlStatement& more) {
    // The offsets in `more` count from its own start, so they are shifted before sql_ grows: after
    // 10 characters here, its placeholder at 4 moves to 14.
    for (const qsizetype at : more.placeholders_) placeholders_.append(sql_.size() + at);
    sql_ += more.sql_;
    values_ += more.values_;
    return *this;
}

SqlStatement& SqlStatement::Literal(const QString& value) {
    // An empty value is an empty text, never a null one.
    return Value(SqlValue::Kind::Text, value.isNull() ? QLatin1String("") : value);
}

SqlStatement& SqlStatement::Number(double value) {
    return Value(SqlValue::Kind::Number, PlainNumber(value));
}

QString SqlStatement::Text() const {
    if (values_.isEmpty()) return sql_;
    qsizetype length = sql_.size();
    for (const SqlValue& value : values_) length += value.text.size() + 2;
    QString text;
    text.reserve(length);
    qsizetype copied = 0;
    for (qsizetype i = 0; i < values_.size(); ++i) {
        text += QStringView(sql_).mid(copied, placeholders_[i] - copied);
        const SqlValue& value = values_[i];
        if (value.kind == SqlValue::Kind::Number) {
            text += value.text;
        } else {
            text += u'\'';
            // A quote inside a text is doubled: O'Neil comes out as 'O''Neil'.
            for (const QChar c : value.text) {
                if (c == u'\'') text += u'\'';
                text += c;
            }
            text += u'\'';
        }
        // Steps over the `?` just replaced.
        copied = placeholders_[i] + 1;
    }
    text += QStringView(sql_).mid(copied);
    return text;
}

QStringList Texts(const SqlStatements& statements) {
    QStringList texts;
    texts.reserve(statements.size());
    for (const SqlStatement& statement : statements) texts.append(statement.Text());
    return texts;
}

SqlStatements TextStatements(const QStringList& texts) {
    return SqlStatements(texts.cbegin(), texts.cend());
}

size_t qHash(const SqlStatement& statement, size_t seed) {
    seed = qHash(statement.Sql(), seed);
    // The kind is left out, so statements differing only in it share a hash.
    for (const SqlValue& value : statement.Values()) seed = qHash(value.text, seed);
    return seed;
}
