#include "SqlTokens.h"

namespace {

bool IsWordStart(QChar c) {
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

// Both engines let "$" continue a name (SQLite for Tcl's sake, PostgreSQL by its own rule).
bool IsWordPart(QChar c, SqlDialect dialect) {
    return IsWordStart(c) || c.isDigit() || (c == u'$' && dialect != SqlDialect::Unknown);
}

class Lexer {
  public:
    Lexer(const QString& sql, SqlDialect dialect) : sql_(sql), dialect_(dialect) {}

    std::optional<QList<SqlToken>> Run() {
        if (sql_.contains(QChar(0))) return std::nullopt;
        while (at_ < sql_.size())
            if (!Step()) return std::nullopt;
        return tokens_;
    }

  private:
    bool Step() {
        const QChar c = sql_.at(at_);
        if (c.isSpace()) return Emit(SqlToken::Blank, Blanks());
        if (c == u'-' && Next(1) == u'-') return Emit(SqlToken::Comment, LineEnd());
        if (c == u'/' && Next(1) == u'*') return BlockComment();
        if (c == u'\'') return Quoted(SqlToken::Literal, at_, u'\'', BackslashRule::Refused);
        if (c == u'"') return Quoted(SqlToken::QuotedName, at_, u'"', BackslashRule::Plain);
        if (c == u'[' || c == u'`') {
            if (dialect_ != SqlDialect::Sqlite) return Symbolic();
            return Quoted(SqlToken::QuotedName, at_, c == u'[' ? u']' : u'`', BackslashRule::Plain);
        }
        if (c.isDigit()) return NumberOrWord();
        if (IsWordStart(c)) return WordOrPrefixed();
        if (c == u'?') return Emit(SqlToken::Parameter, Digits(at_ + 1));
        if (c == u'$') return Dollar();
        if ((c == u':' || c == u'@') && dialect_ == SqlDialect::Sqlite && IsWordStart(Next(1)))
            return Emit(SqlToken::Parameter, WordEnd(at_ + 1));
        return Symbolic();
    }

    QChar Next(qsizetype ahead) const {
        return at_ + ahead < sql_.size() ? sql_.at(at_ + ahead) : QChar();
    }

    bool Emit(SqlToken::Kind kind, qsizetype end) {
        tokens_.append({kind, at_, end});
        at_ = end;
        return true;
    }

    bool Symbolic() {
        const QChar c = sql_.at(at_);
        if (dialect_ == SqlDialect::Unknown && (c == u'[' || c == u'`' || c == u'\\'))
            return false;  // a name to one engine, a character to another
        return Emit(SqlToken::Symbol, at_ + 1);
    }

    qsizetype Blanks() const {
        qsizetype end = at_;
        while (end < sql_.size() && sql_.at(end).isSpace()) ++end;
        return end;
    }

    qsizetype LineEnd() const {
        const qsizetype end = sql_.indexOf(u'\n', at_);
        return end < 0 ? sql_.size() : end;
    }

    qsizetype Digits(qsizetype from) const {
        while (from < sql_.size() && sql_.at(from).isDigit()) ++from;
        return from;
    }

    qsizetype WordEnd(qsizetype from) const {
        while (from < sql_.size() && IsWordPart(sql_.at(from), dialect_)) ++from;
        return from;
    }

    // PostgreSQL nests block comments; SQLite ends one at the first "*/". An engine not known
    // may do either, so a comment opened inside one is not read at all.
    bool BlockComment() {
        int depth = 0;
        for (qsizetype i = at_; i + 1 < sql_.size(); ++i) {
            if (sql_.at(i) == u'/' && sql_.at(i + 1) == u'*') {
                if (depth > 0 && dialect_ == SqlDialect::Unknown) return false;
                if (depth == 0 || dialect_ == SqlDialect::Postgres) ++depth;
                ++i;
            } else if (sql_.at(i) == u'*' && sql_.at(i + 1) == u'/') {
                ++i;
                if (--depth == 0) return Emit(SqlToken::Comment, i + 1);
            }
        }
        return false;  // left open
    }

    enum class BackslashRule { Plain, Escapes, Refused };

    // A quoted text from its opening quote at `quote` (a prefix may stand before it, from
    // at_); the closing quote doubled stands for itself.
    bool Quoted(SqlToken::Kind kind, qsizetype quote, QChar close, BackslashRule backslash) {
        if (backslash == BackslashRule::Refused)
            backslash =
                dialect_ == SqlDialect::Unknown ? BackslashRule::Refused : BackslashRule::Plain;
        for (qsizetype i = quote + 1; i < sql_.size(); ++i) {
            const QChar c = sql_.at(i);
            if (c == u'\\' && backslash == BackslashRule::Escapes) {
                ++i;
            } else if (c == u'\\' && backslash == BackslashRule::Refused) {
                return false;
            } else if (c == close) {
                if (close != u']' && i + 1 < sql_.size() && sql_.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                return Emit(kind, i + 1);
            }
        }
        return false;  // left open
    }

    // A number run into letters (1e5, 0x1F, 12abc) is read by engines in different ways: it
    // is kept as a word, never taken for a value.
    bool NumberOrWord() {
        qsizetype end = Digits(at_);
        if (end + 1 < sql_.size() && sql_.at(end) == u'.' && sql_.at(end + 1).isDigit())
            end = Digits(end + 1);
        if (end < sql_.size() && (IsWordPart(sql_.at(end), dialect_) || sql_.at(end) == u'.'))
            return Emit(SqlToken::Word, WordEnd(end + 1));
        return Emit(SqlToken::Number, end);
    }

    bool WordOrPrefixed() {
        const qsizetype end = WordEnd(at_);
        const QStringView word = QStringView(sql_).mid(at_, end - at_);
        const QChar after = end < sql_.size() ? sql_.at(end) : QChar();
        const bool unicode = word.compare(u"u", Qt::CaseInsensitive) == 0 && after == u'&' &&
                             end + 1 < sql_.size() &&
                             (sql_.at(end + 1) == u'\'' || sql_.at(end + 1) == u'"');
        if (unicode) {
            // PostgreSQL reads U&"..." as a name spelt in escapes, SQLite as U & "...".
            if (dialect_ == SqlDialect::Unknown) return false;
            if (dialect_ == SqlDialect::Sqlite) return Emit(SqlToken::Word, end);
            return Quoted(SqlToken::SpecialLiteral, end + 1, sql_.at(end + 1),
                          BackslashRule::Plain);
        }
        if (after != u'\'' || word.size() != 1) return Emit(SqlToken::Word, end);
        // A one-letter prefix before a quote: E'..' reads backslashes as escapes, the others
        // (X'..', B'..', N'..') do not, and no engine takes any of them for a plain literal.
        if (dialect_ == SqlDialect::Unknown) return false;
        const bool escapes =
            dialect_ == SqlDialect::Postgres && word.compare(u"e", Qt::CaseInsensitive) == 0;
        return Quoted(SqlToken::SpecialLiteral, end, u'\'',
                      escapes ? BackslashRule::Escapes : BackslashRule::Plain);
    }

    // PostgreSQL: $1 is a parameter, $tag$...$tag$ a string (the tag may be empty); SQLite:
    // $name is a parameter.
    bool Dollar() {
        if (dialect_ == SqlDialect::Unknown) return false;
        if (dialect_ == SqlDialect::Sqlite) return Emit(SqlToken::Parameter, WordEnd(at_ + 1));
        if (Next(1).isDigit()) return Emit(SqlToken::Parameter, Digits(at_ + 1));
        qsizetype tagEnd = at_ + 1;
        if (IsWordStart(Next(1)))
            while (tagEnd < sql_.size() && IsWordPart(sql_.at(tagEnd), dialect_) &&
                   sql_.at(tagEnd) != u'$')
                ++tagEnd;
        if (tagEnd >= sql_.size() || sql_.at(tagEnd) != u'$') return Symbolic();
        const QString tag = sql_.mid(at_, tagEnd - at_ + 1);
        const qsizetype close = sql_.indexOf(tag, tagEnd + 1);
        if (close < 0) return false;
        return Emit(SqlToken::SpecialLiteral, close + tag.size());
    }

    const QString& sql_;
    const SqlDialect dialect_;
    qsizetype at_ = 0;
    QList<SqlToken> tokens_;
};

}  // namespace

std::optional<QList<SqlToken>> SqlTokens(const QString& sql, SqlDialect dialect) {
    return Lexer(sql, dialect).Run();
}

bool RunsOnlyAsText(const SqlToken& token, const QString& sql) {
    const QStringView text = token.Text(sql);
    switch (token.kind) {
        case SqlToken::Symbol:
            return text == u";" || text == u":" || text == u"$" || text == u"@";
        case SqlToken::Word:
        case SqlToken::SpecialLiteral:
        case SqlToken::Parameter:
            return text.contains(u'$') || text.startsWith(u':') || text.startsWith(u'@');
        default:
            return false;
    }
}
