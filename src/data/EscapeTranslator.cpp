#include "EscapeTranslator.h"

#include <vector>

#include "DbError.h"

namespace {

// The number the data provider gives for a statement it cannot parse.
constexpr qint32 SyntaxErrorNumber = -2147217900;

[[noreturn]] void Refuse(const QString& why, const QString& sql) {
    throw DbError(SyntaxErrorNumber, QStringLiteral("SQL 指令的格式有誤，無法執行。\r") + why +
                                         QStringLiteral(": ") + sql);
}

// Escapes nest, and a statement may nest them as deeply as its length allows: the open escapes
// are a list of positions, never frames of the call stack, and every character is copied once,
// so no text can exhaust a thread's stack or make the translation quadratic.
class Translator {
  public:
    explicit Translator(const QString& sql) : sql_(sql) {}

    QString Run() {
        out_.reserve(sql_.size());
        while (at_ < sql_.size()) {
            CopyPlainRun();
            if (at_ >= sql_.size()) break;
            const QChar c = sql_.at(at_);
            if (c == u'\'' || c == u'"') {
                CopyQuoted(c);
            } else if (c == u'{') {
                ++at_;
                OpenEscape();
            } else if (c == u'}' && !open_.empty()) {
                ++at_;
                CloseEscape();
            } else {
                out_ += c;
                ++at_;
            }
        }
        if (!open_.empty()) Refuse(QStringLiteral("unterminated ODBC escape"), sql_);
        return out_;
    }

  private:
    // Text up to the next quote or brace, copied at once.
    void CopyPlainRun() {
        qsizetype end = at_;
        while (end < sql_.size()) {
            const QChar c = sql_.at(end);
            if (c == u'\'' || c == u'"' || c == u'{' || c == u'}') break;
            ++end;
        }
        out_ += QStringView(sql_).mid(at_, end - at_);
        at_ = end;
    }

    // A literal or quoted identifier, copied as it stands (a doubled quote stays inside).
    void CopyQuoted(QChar quote) {
        const qsizetype start = at_++;
        while (at_ < sql_.size()) {
            if (sql_.at(at_++) != quote) continue;
            if (at_ < sql_.size() && sql_.at(at_) == quote) {
                ++at_;
                continue;
            }
            out_ += QStringView(sql_).mid(start, at_ - start);
            return;
        }
        Refuse(QStringLiteral("unterminated quoted text"), sql_);
    }

    // "fn SUBSTRING" after an opening brace; its arguments follow without the blanks before.
    void OpenEscape() {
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
        if (name != u"SUBSTRING")
            Refuse(QStringLiteral("unknown ODBC scalar function %1").arg(name), sql_);
        SkipBlanks();
        out_ += QStringLiteral("SUBSTR");
        open_.push_back(out_.size());
    }

    // The blanks before the closing brace are dropped, never more than the escape wrote.
    void CloseEscape() {
        qsizetype end = out_.size();
        while (end > open_.back() && out_.at(end - 1).isSpace()) --end;
        out_.truncate(end);
        open_.pop_back();
    }

    void SkipBlanks() {
        while (at_ < sql_.size() && sql_.at(at_).isSpace()) ++at_;
    }

    const QString& sql_;
    qsizetype at_ = 0;
    QString out_;
    std::vector<qsizetype> open_;  // where the arguments of each open escape begin in out_
};

}  // namespace

QString TranslateOdbcEscapes(const QString& sql) {
    if (!sql.contains(u'{')) return sql;
    return Translator(sql).Run();
}
