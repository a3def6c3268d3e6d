#include "ConnectionText.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace {

using Pairs = QList<QPair<QString, QString>>;

// "Key=Value;Key=Value" with keys compared without regard to case.
Pairs SplitPairs(const QString& text) {
    Pairs pairs;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) continue;
        pairs.append({part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed()});
    }
    return pairs;
}

QString Value(const Pairs& pairs, const QString& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

// Qt's ODBC driver puts "DSN=" before a string holding neither DRIVER= nor SERVER= (and takes
// one naming a ".dsn" file as a file DSN); a string that names its DSN already must not get a
// second prefix.
QString OdbcDatabaseName(const QString& text) {
    const bool qtPrefixes = !text.contains(u"DRIVER=", Qt::CaseInsensitive) &&
                            !text.contains(u"SERVER=", Qt::CaseInsensitive) &&
                            !text.contains(u".dsn", Qt::CaseInsensitive);
    const QString trimmed = text.trimmed();
    if (qtPrefixes && trimmed.startsWith(u"DSN=", Qt::CaseInsensitive)) return trimmed.mid(4);
    return text;
}

}  // namespace

DirectConnectionSpec ParseConnectionText(const QString& connectionText, const QString& appDir) {
    const Pairs pairs = SplitPairs(connectionText);
    const QString provider = Value(pairs, QStringLiteral("provider")).toLower();
    DirectConnectionSpec spec;
    if (provider == u"sqlite") {
        spec.driver = QStringLiteral("QSQLITE");
        const QString path = Value(pairs, QStringLiteral("data source"));
        spec.databaseName = QDir::isAbsolutePath(path) ? path : QDir(appDir).filePath(path);
    } else if (provider == u"postgresql") {
        spec.driver = QStringLiteral("QPSQL");
        spec.host = Value(pairs, QStringLiteral("host"));
        const QString port = Value(pairs, QStringLiteral("port"));
        spec.port = port.isEmpty() ? -1 : port.toInt();
        spec.databaseName = Value(pairs, QStringLiteral("database"));
        spec.user = Value(pairs, QStringLiteral("user id"));
        spec.password = Value(pairs, QStringLiteral("password"));
    } else {
        spec.driver = QStringLiteral("QODBC");
        spec.databaseName = OdbcDatabaseName(connectionText);
    }
    return spec;
}

QString RedactPasswords(const QString& text, const QString& connectionText) {
    QString result = text;
    for (const auto& [key, value] : SplitPairs(connectionText))
        if ((key == u"password" || key == u"pwd") && !value.isEmpty())
            result.replace(value, QStringLiteral("***"));
    return result;
}

QString WithoutCredentials(const QString& address) {
    // Text, not QUrl: an address too broken to parse is shown as well, and must lose them too.
    static const QRegularExpression userInfo(
        QStringLiteral("^(\\s*[A-Za-z][A-Za-z0-9+.-]*://)[^/?#]*@"));
    QString cleaned = address;
    return cleaned.replace(userInfo, QStringLiteral("\\1"));
}
