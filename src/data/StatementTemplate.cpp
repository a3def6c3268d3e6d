#include "StatementTemplate.h"

#include <QList>

namespace {

enum class Kind { Query, Change };

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

bool Is(QStringView word, const char* keyword) {
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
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

    std::optional<StatementTemplate> Build() {
        while (at_ < sql_.size()) {
            if (!Step()) return std::nullopt;
        }
        if (!kind_ || groups_.size() != 0) return std::nullopt;
        if (compound_ || result_.values.isEmpty()) return StatementTemplate{sql_, {}, {}};
        result_.text += QStringView(sql_).mid(copied_);
        return std::move(result_);
    }

  private:
    // Consumes one token; false when the text is not one to prepare.
    bool Step() {
        const QChar c = sql_.at(at_);
        if (c == u'\'') return Literal();
        if (c == u'"' || c == u'`') return Quoted(c);
        if (c == u'[') return Quoted(u']');
        if (c == u'-' && Next() == u'-') return PassTo(UntilLineEnd());
        if (c == u'/' && Next() == u'*') return PassTo(UntilCommentEnd());
        if (IsWordChar(c)) return Word();
        if (c == u'?' || c == u':' || c == u'$' || c == u'@' || c == u';') return false;
        if (c == u'(') return OpenGroup();
        if (!c.isSpace()) openedGroup_ = false;
        if (c == u')') {
            if (groups_.isEmpty()) return false;
            groups_.removeLast();
        }
        return PassTo(at_ + 1);
    }

    QChar Next() const { return at_ + 1 < sql_.size() ? sql_.at(at_ + 1) : QChar(); }

    // Passes over text that stays as it is; it is copied in runs, up to each bound literal.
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
            if (Is(word, "from")) pastFrom_ = true;
            if (kind_ == Kind::Query &&
                (Is(word, "union") || Is(word, "intersect") || Is(word, "except")))
                compound_ = true;
        }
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
        QString value = QLatin1String("");
        qsizetype end = at_ + 1;
        while (true) {
            const qsizetype quote = sql_.indexOf(u'\'', end);
            if (quote < 0) return false;
            value += QStringView(sql_).mid(end, quote - end);
            if (quote + 1 < sql_.size() && sql_.at(quote + 1) == u'\'') {
                value += u'\'';
                end = quote + 2;
                continue;
            }
            end = quote + 1;
            break;
        }
        const bool prefixed = at_ > 0 && IsWordChar(sql_.at(at_ - 1));
        openedGroup_ = false;
        if (!parameterize_ || prefixed || !MayBind()) return PassTo(end);
        if (result_.values.isEmpty()) result_.text.reserve(sql_.size());
        result_.text += QStringView(sql_).mid(copied_, at_ - copied_);
        result_.placeholders.append(result_.text.size());
        result_.text += u'?';
        result_.values.append(value);
        at_ = copied_ = end;
        return true;
    }

    bool MayBind() const {
        if (kind_ == Kind::Change) return true;
        return pastFrom_ && !groups_.contains(true);
    }

    const QString& sql_;
    const bool parameterize_;
    qsizetype at_ = 0;
    qsizetype copied_ = 0;  // the text before this is in the template
    std::optional<Kind> kind_;
    bool pastFrom_ = false;
    bool compound_ = false;
    bool openedGroup_ = false;
    QList<bool> groups_;  // open parentheses, true for a subquery
    StatementTemplate result_;
};

}  // namespace

std::optional<StatementTemplate> MakeStatementTemplate(const QString& sql, bool parameterize) {
    return TemplateBuilder(sql, parameterize).Build();
}
