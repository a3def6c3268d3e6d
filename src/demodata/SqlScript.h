#pragma once

#include <QStringList>

// The statements of a SQL script: "--" comments dropped and the text split at every ";",
// both only outside string literals.
QStringList SqlScriptStatements(const QString& script);
