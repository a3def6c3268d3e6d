/*
 * Loads a key from a two-line Big5 text file and uses it to put a ten-character checksum in front
 * of a statement, or to check that checksum and strip it. LoadStatementKey hands the decoded lines
 * to MakeStatementKey. Signing and verifying both go through StatementChecksum, so both sides need
 * the same key codes. The key file's second line is carried in the key but takes no part in the
 * sum.
 */
#include "StatementKey.h"

#include <QDir>
#include <QFile>

#include "DbError.h"
#include "Multipliers.h"
#include "text/Big5.h"

namespace {

constexpr int PrefixLength = 10;
constexpr qint32 KeyFileErrorNumber = -1;

// The next line of text, ended by CR LF, LF or CR; the end is consumed with it.
QByteArray TakeLine(QByteArray& text) {
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n') ++end;
    const QByteArray line = text.left(end);
    qsizetype next = end;
    // CR LF counts as one ending: "AB\r\nCD" gives "AB" and leaves "CD". Used-up text gives an
    // empty line, so a missing second line reads as empty.
    if (next < text.size() && text.at(next) == '\r') ++next;
    if (next < text.size() && text.at(next) == '\n') ++next;
    text.remove(0, next);
    return line;
}

}  // namespace

QString KeyFilePath(const QString& appDir) {
    return QDir::cleanPath(appDir + QStringLiteral("/../Report/Enc.rpt"));
}

StatementKey MakeStatementKey(const QString& keyText, const QString& keyFileLine2) {
    StatementKey key;
    // The added blanks keep at(j) in range for a key text of any length; characters past KeyLength
    // are ignored.
    const QString padded = keyText + QString(StatementKey::KeyLength, QLatin1Char(' '));
    for (int j = 0; j < StatementKey::KeyLength; ++j)
        key.KeyCodes[j] = Big5::CharCode(padded.at(j));
    key.KeyFileLine2 = keyFileLine2;
    return key;
}

StatementKey LoadStatementKey(const QString& keyFilePath) {
    QFile file(keyFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(
            KeyFileErrorNumber,
            QStringLiteral("key file %1 cannot be read: %2").arg(keyFilePath, file.errorString()));
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DbError(
            KeyFileErrorNumber,
            QStringLiteral("key file %1 cannot be read: %2").arg(keyFilePath, file.errorString()));
    const QString keyText = Big5::Decode(TakeLine(text));
    const QString line2 = Big5::Decode(TakeLine(text));
    // An empty key would sign with spaces only: a key file without a key is a broken one.
    if (keyText.isEmpty())
        throw DbError(KeyFileErrorNumber,
                      QStringLiteral("key file %1 holds no key text").arg(keyFilePath));
    return MakeStatementKey(keyText, line2);
}

QString StatementChecksum(const StatementKey& key, const QString& statement) {
    qint64 sum = 0;
    for (qsizetype i = 1; i <= statement.size(); ++i) {
        qint64 c = Big5::CharCode(statement.at(i - 1));
        if (c < 0) c += 32768;
        // Key position (i mod 20) + 1 sits at index i mod 20.
        const qint64 k = key.KeyCodes[static_cast<std::size_t>(i % StatementKey::KeyLength)];
        const qint64 m = Multipliers[static_cast<std::size_t>(i % Multipliers.size())];
        sum += c * m * k;
    }
    // A sum of 4711 gives "0000004711"; a longer one keeps only its last ten digits.
    return (QString(PrefixLength, QLatin1Char('0')) + QString::number(sum)).right(PrefixLength);
}

void SignStatement(const StatementKey& key, QString& statement) {
    statement.prepend(StatementChecksum(key, statement));
}

std::optional<QString> VerifiedStatement(const StatementKey& key, const QString& signedStatement) {
    // Exactly ten characters leave an empty statement, whose sum is 0, so only ten zeros pass
    // then.
    if (signedStatement.size() < PrefixLength) return std::nullopt;
    QString statement = signedStatement.mid(PrefixLength);
    if (StatementChecksum(key, statement) != signedStatement.left(PrefixLength))
        return std::nullopt;
    return statement;
}
