#pragma once

#include <QString>
#include <array>
#include <optional>

// The statement-signing material of the remote mode: the codes of the key text's first 20
// characters and the extra argument every remote call carries.
struct StatementKey {
    static constexpr int KeyLength = 20;
    std::array<qint16, KeyLength> KeyCodes{};  // KeyCodes[j - 1] holds key position j
    QString KeyFileLine2;                      // empty: the calls carry no extra argument
};

// Where the key file lies for a program in appDir: "../Report/Enc.rpt" next to it.
QString KeyFilePath(const QString& appDir);

// The key of a key text (padded with spaces to 20 characters, its tail ignored) and line 2.
StatementKey MakeStatementKey(const QString& keyText, const QString& keyFileLine2);

// Reads the key file (CP950 text; line 1 the key text, line 2 the extra argument). Raises a
// DbError when the file is missing or unreadable, or when line 1 holds no key text.
StatementKey LoadStatementKey(const QString& keyFilePath);

// The ten-character checksum prefix of a statement under the key.
QString StatementChecksum(const StatementKey& key, const QString& statement);

// Puts the checksum prefix in front of the statement.
void SignStatement(const StatementKey& key, QString& statement);

// The SQL text of a signed statement whose prefix is the checksum of the rest; nothing when
// the text is too short to carry a prefix or the prefix does not match.
std::optional<QString> VerifiedStatement(const StatementKey& key, const QString& signedStatement);
