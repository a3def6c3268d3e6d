/*
 * Decides in one pass over a statement's text whether it can be prepared and which of its string
 * literals become placeholders. FindTemplateLiterals runs a one-use TemplateBuilder, whose Step
 * hands each token to a handler that moves at_ past it. The first word fixes the kind, and the
 * flags and the stack of open parentheses tell MayBind where a literal stands. The result holds
 * offsets, not texts, so Value and WriteText must be given the very text that was scanned.
 */
#include "StatementTemplate.h"

#include <QVarLengthArray>
#include <cstring>

namespace {

enum class Kind { Query, Change };

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Most words are no keyword at all and differ in length from each asked for.
bool Is(QStringView word, const char* keyword) {
    return word.size() == qsizetype(std::strlen(keyword)) &&
           word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

std::optional<Kind> KindOf(QStringView firstWord) {
    if (Is(firstWord, "select")) return Kind::Query;
    if (Is(firstWord, "insert") || Is(firstWord, "update") || Is(firstWord, "delete"))
        return Kind::Change;
    return std::nullopt;
}

// Walks the text once, copying it into the template and deciding literal by literal.
class TemplateBuilder {
  public:
    TemplateBuilder(const QString& sql, bool parameterize)
        : sql_(sql), parameterize_(parameterize) {}

    std::optional<TemplateLiterals> Build() {
        while (at_ < sql_.size()) {
            if (!Step()) return std::nullopt;
        }
        // No keyword seen, as in an empty text, or a parenthesis left open: nothing to prepare.
        if (!kind_ || groups_.size() != 0) return std::nullopt;
        // A compound query is still prepared, but with no bound values. This waits until the end
        // because UNION may follow literals already recorded.
        if (compound_) result_.literals.clear();
        return std::move(result_);
    }

  private:
    // Consumes one token; false when the text is not one to prepare.
    bool Step() {
        const QChar c = sql_.at(at_);
        // Literals, quoted names and comments are consumed whole before the tests below, so a ? or
        // ; inside them does not reject the statement.
        if (c == u'\'') return Literal();
        if (c == u'"' || c == u'`') return Quoted(c);
        if (c == u'[') return Quoted(u']');
        if (c == u'-' && Next() == u'-') return PassTo(UntilLineEnd());
        if (c == u'/' && Next() == u'*') return PassTo(UntilCommentEnd());
        if (IsWordChar(c)) return Word();
        if (c == u'?' || c == u':' || c == u'$' || c == u'@' || c == u';') return false;
        if (c == u'(') return OpenGroup();
        // Blanks here and comments above leave the mark standing, so "( select" still counts as a
        // subquery.
        if (!c.isSpace()) openedGroup_ = false;
        if (c == u')') {
            if (groups_.isEmpty()) return false;
            groups_.removeLast();
        }
        return PassTo(at_ + 1);
    }

    QChar Next() const { return at_ + 1 < sql_.size() ? sql_.at(at_ + 1) : QChar(); }

    // Passes over text that stays as it is.
    bool PassTo(qsizetype end) {
        at_ = end;
        return true;
    }

    qsizetype UntilLineEnd() const {
        const qsizetype end = sql_.indexOf(u'\n', at_);
        return end < 0 ? sql_.size() : end;
    }

    qsizetype UntilCommentEnd() const {
        const qsizetype end = sql_.indexOf(QLatin1String("*/"), at_ + 2);
        return end < 0 ? sql_.size() : end + 2;
    }

    bool Quoted(QChar close) {
        qsizetype end = at_ + 1;
        while (true) {
            end = sql_.indexOf(close, end);
            if (end < 0) return false;
            // A doubled closing mark stands for the mark itself, except with brackets: "a""b" is
            // one name, while [a] ends at its first ].
            if (close != u']' && end + 1 < sql_.size() && sql_.at(end + 1) == close) {
                end += 2;
                continue;
            }
            return PassTo(end + 1);
        }
    }

    bool Word() {
        qsizetype end = at_;
        while (end < sql_.size() && IsWordChar(sql_.at(end))) ++end;
        const QStringView word = QStringView(sql_).mid(at_, end - at_);
        if (!kind_) {
            kind_ = KindOf(word);
            if (!kind_) return false;
        } else if (groups_.isEmpty()) {
            // Words inside parentheses do not count: the FROM of a subquery in the column list
            // must not open the part where literals may be bound.
            if (Is(word, "from")) pastFrom_ = true;
            if (kind_ == Kind::Query &&
                (Is(word, "union") || Is(word, "intersect") || Is(word, "except")))
                compound_ = true;
        }
        // The mark is set right after OpenGroup's append, so groups_ has an entry here.
        if (openedGroup_ && Is(word, "select")) groups_.last() = true;
        openedGroup_ = false;
        return PassTo(end);
    }

    bool OpenGroup() {
        groups_.append(false);
        PassTo(at_ + 1);
        openedGroup_ = true;
        return true;
    }

    bool Literal() {
        bool doubled = false;
        qsizetype end = at_ + 1;
        while (true) {
            // In 'O''Brien' at offset 0, the quotes at 2 and 3 form a pair, the walk resumes at 4,
            // and the quote at 9 closes it with end = 10.
            const qsizetype quote = QuoteFrom(end);
            if (quote < 0) return false;
            if (quote + 1 < sql_.size() && sql_.at(quote + 1) == u'\'') {
                doubled = true;
                end = quote + 2;
                continue;
            }
            end = quote + 1;
            break;
        }
        // Word has already consumed a prefix such as E, so only the character before the quote
        // reveals it.
        const bool prefixed = at_ > 0 && IsWordChar(sql_.at(at_ - 1));
        openedGroup_ = false;
        if (parameterize_ && !prefixed && MayBind()) result_.literals.append({at_, end, doubled});
        return PassTo(end);
    }

    // Literals are short: a plain walk finds their end sooner than a search set up for long texts.
    qsizetype QuoteFrom(qsizetype from) const {
        const QChar* text = sql_.constData();
        for (qsizetype i = from, size = sql_.size(); i < size; ++i)
            if (text[i] == u'\'') return i;
        return -1;
    }

    bool MayBind() const {
        if (kind_ == Kind::Change) return true;
        // In select 'a' from t where b in ('c') only 'c' is bound: 'a' stands before FROM, and the
        // parenthesis around 'c' holds no subquery.
        return pastFrom_ && !groups_.contains(true);
    }

    const QString& sql_;
    const bool parameterize_;
    qsizetype at_ = 0;
    std::optional<Kind> kind_;
    bool pastFrom_ = false;
    bool compound_ = false;
    bool openedGroup_ = false;
    QVarLengthArray<bool, 16> groups_;  // open parentheses, true for a subquery
    TemplateLiterals result_;
};

}  // namespace

QString TemplateLiterals::Literal::Value(const QString& sql) const {
    QString value = QLatin1String("");  // an empty literal is an empty, not a null, text
    value += Quoted(sql);
    if (doubledQuotes) value.replace(QLatin1String("''"), QLatin1String("'"));
    return value;
}

void TemplateLiterals::WriteText(const QString& sql, QString& text) const {
    text.resize(0);
    qsizetype copied = 0;
    // Relies on the literals being in ascending order, as the scan records them: x='a' and y='b'
    // becomes x=? and y=?.
    for (const Literal& literal : literals) {
        text += QStringView(sql).mid(copied, literal.start - copied);
        text += u'?';
        copied = literal.end;
    }
    text += QStringView(sql).mid(copied);
}

std::optional<TemplateLiterals> FindTemplateLiterals(const QString& sql, bool parameterize) {
    return TemplateBuilder(sql, parameterize).Build();
}
