/*
 * Splits a script in one pass, keeping track of whether the position is inside a string literal.
 */
#include "SqlScript.h"

QStringList SqlScriptStatements(const QString& script) {
    QStringList statements;
    QString current;
    bool inLiteral = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // A doubled quote toggles twice, so the semicolon in 'it''s; ok' still counts as inside
        // the literal.
        if (c == u'\'') inLiteral = !inLiteral;
        if (!inLiteral && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n') ++i;
            // Stands for the line end the loop stopped at, which the for loop steps over; without
            // it the words on both sides could run together.
            current += u'\n';
            continue;
        }
        if (!inLiteral && c == u';') {
            if (!current.trimmed().isEmpty()) statements.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) statements.append(current.trimmed());
    return statements;
}
