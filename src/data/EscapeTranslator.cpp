#include "EscapeTranslator.h"

#include "DbError.h"

namespace {

// The number the data provider gives for a statement it cannot parse.
constexpr qint32 SyntaxErrorNumber = -2147217900;

[[noreturn]] void Refuse(const QString& why, const QString& sql) {
    throw DbError(SyntaxErrorNumber, why + QStringLiteral(": ") + sql);
}

class Translator {
  public:
    explicit Translator(const QString& sql) : sql_(sql) {}

    // Copies up to the end of the text (or the escape's closing brace when nested).
    QString Run(bool nested) {
        QString out;
        while (at_ < sql_.size()) {
            const QChar c = sql_.at(at_);
            if (c == u'\'' || c == u'"') {
                out += Quoted(c);
            } else if (c == u'{') {
                ++at_;
                out += Escape();
            } else if (c == u'}' && nested) {
                ++at_;
                return out;
            } else {
                out += c;
                ++at_;
            }
        }
        if (nested) Refuse(QStringLiteral("unterminated ODBC escape"), sql_);
        return out;
    }

  private:
    // A literal or quoted identifier, copied as it stands (a doubled quote stays inside).
    QString Quoted(QChar quote) {
        const qsizetype start = at_++;
        while (at_ < sql_.size()) {
            if (sql_.at(at_++) != quote) continue;
            if (at_ < sql_.size() && sql_.at(at_) == quote) {
                ++at_;
                continue;
            }
            return sql_.mid(start, at_ - start);
        }
        Refuse(QStringLiteral("unterminated quoted text"), sql_);
    }

    QString Escape() {
        SkipBlanks();
        const qsizetype start = at_;
        while (at_ < sql_.size() && sql_.at(at_).isLetter()) ++at_;
        const QString keyword = sql_.mid(start, at_ - start);
        if (keyword.compare(u"fn", Qt::CaseInsensitive) != 0)
            Refuse(QStringLiteral("unknown ODBC escape {%1").arg(keyword), sql_);
        SkipBlanks();
        const qsizetype nameStart = at_;
        while (at_ < sql_.size() && (sql_.at(at_).isLetterOrNumber() || sql_.at(at_) == u'_'))
            ++at_;
        const QString name = sql_.mid(nameStart, at_ - nameStart).toUpper();
        const QString rest = Run(true);
        if (name == u"SUBSTRING") return QStringLiteral("SUBSTR") + rest.trimmed();
        Refuse(QStringLiteral("unknown ODBC scalar function %1").arg(name), sql_);
    }

    void SkipBlanks() {
        while (at_ < sql_.size() && sql_.at(at_).isSpace()) ++at_;
    }

    const QString& sql_;
    qsizetype at_ = 0;
};

}  // namespace

QString TranslateOdbcEscapes(const QString& sql) {
    if (!sql.contains(u'{')) return sql;
    return Translator(sql).Run(false);
}
