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

bool IsSymbol(const SqlToken& token, const QString& sql, QChar symbol) {
    return token.kind == SqlToken::Symbol && sql.at(token.start) == symbol;
}

// Escapes nest, and a statement may nest them as deeply as its length allows: the open escapes
// are a list of positions, never frames of the call stack, and every token is copied once, so
// no text can exhaust a thread's stack or make the translation quadratic.
class Translator {
  public:
    Translator(const QString& sql, const QList<SqlToken>& tokens) : sql_(sql), tokens_(tokens) {}

    QString Run() {
        out_.reserve(sql_.size());
        while (at_ < tokens_.size()) {
            const SqlToken& token = tokens_.at(at_++);
            if (IsSymbol(token, sql_, u'{')) {
                OpenEscape();
            } else if (IsSymbol(token, sql_, u'}') && !open_.empty()) {
                CloseEscape();
            } else {
                out_ += token.Text(sql_);
            }
        }
        if (!open_.empty()) Refuse(QStringLiteral("unterminated ODBC escape"), sql_);
        return out_;
    }

  private:
    // The next word, blanks before it passed over; empty when something else follows.
    QStringView NextWord() {
        SkipBlanks();
        if (at_ >= tokens_.size() || tokens_.at(at_).kind != SqlToken::Word) return {};
        return tokens_.at(at_++).Text(sql_);
    }

    // "fn SUBSTRING" after an opening brace; its arguments follow without the blanks before.
    void OpenEscape() {
        const QStringView keyword = NextWord();
        if (keyword.compare(u"fn", Qt::CaseInsensitive) != 0)
            Refuse(QStringLiteral("unknown ODBC escape {%1").arg(keyword), sql_);
        const QString name = NextWord().toString().toUpper();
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
        while (at_ < tokens_.size() && tokens_.at(at_).kind == SqlToken::Blank) ++at_;
    }

    const QString& sql_;
    const QList<SqlToken>& tokens_;
    qsizetype at_ = 0;
    QString out_;
    std::vector<qsizetype> open_;  // where the arguments of each open escape begin in out_
};

}  // namespace

QString TranslateOdbcEscapes(const QString& sql, SqlDialect dialect) {
    if (!sql.contains(u'{')) return sql;
    const std::optional<QList<SqlToken>> tokens = SqlTokens(sql, dialect);
    if (!tokens) Refuse(QStringLiteral("unterminated quoted text or comment"), sql);
    return Translator(sql, *tokens).Run();
}
