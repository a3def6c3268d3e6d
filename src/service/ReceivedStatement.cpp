/*
 * Splits a received text into the fixed parts of a statement and the string values to bind.
 * ReceivedStatement tokenises the text and gives it to a Lifter, whose Run makes one pass over the
 * tokens. Step tracks the statement kind, the open parentheses and the top-level FROM, and notes
 * which literals may be bound; Built then cuts the text at those literals. A token that rules the
 * text out ends the pass with nothing.
 */
#include "ReceivedStatement.h"

#include <QVarLengthArray>

namespace {

enum class Kind { Query, Change };

// Most words are no keyword at all and differ in length from each asked for.
bool Is(QStringView word, QLatin1StringView keyword) {
    return word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0;
}

std::optional<Kind> KindOf(QStringView firstWord) {
    if (Is(firstWord, QLatin1StringView("select"))) return Kind::Query;
    if (Is(firstWord, QLatin1StringView("insert")) || Is(firstWord, QLatin1StringView("update")) ||
        Is(firstWord, QLatin1StringView("delete")))
        return Kind::Change;
    return std::nullopt;
}

// The value of a plain literal: its quotes off, doubled quotes single.
QString LiteralValue(QStringView quoted) {
    // Needs both quotes present. For 'it''s', seven characters long, the five inside are it''s,
    // which become it's.
    QString value = quoted.mid(1, quoted.size() - 2).toString();
    value.replace(QLatin1String("''"), QLatin1String("'"));
    return value;
}

// Walks the tokens once, deciding literal by literal.
class Lifter {
  public:
    Lifter(const QString& sql, const QList<SqlToken>& tokens) : sql_(sql), tokens_(tokens) {}

    std::optional<SqlStatement> Run() {
        for (qsizetype i = 0; i < tokens_.size(); ++i)
            if (!Step(i)) return std::nullopt;
        // A text of blanks and comments alone has no kind, and a parenthesis left open has no end:
        // neither is lifted.
        if (!kind_ || groups_.size() != 0) return std::nullopt;
        // Literals noted before the UNION was reached are dropped here, and the text goes in as
        // one piece.
        if (compound_) return SqlStatement(sql_);
        return Built();
    }

  private:
    bool Step(qsizetype i) {
        const SqlToken& token = tokens_.at(i);
        const QStringView text = token.Text(sql_);
        if (token.kind == SqlToken::Parameter || RunsOnlyAsText(token, sql_)) return false;
        if (token.kind == SqlToken::Blank || token.kind == SqlToken::Comment) return true;
        // Blanks and comments have returned above without clearing the flag, so a SELECT after an
        // opening parenthesis and a comment still marks a subquery.
        const bool afterOpening = openedGroup_;
        openedGroup_ = false;
        switch (token.kind) {
            case SqlToken::Word:
                return Word(text, afterOpening);
            case SqlToken::Literal:
                if (!kind_) return false;
                if (MayBind() && !Prefixed(i)) lifted_.append(i);
                return true;
            case SqlToken::Symbol:
                return Symbol(text);
            default:
                return kind_.has_value();
        }
    }

    bool Word(QStringView word, bool afterOpening) {
        if (!kind_) {
            kind_ = KindOf(word);
            return kind_.has_value();
        }
        // Only words outside all parentheses count, so the FROM in extract(year from d) does not
        // open the part where literals may bind.
        if (groups_.isEmpty()) {
            if (Is(word, QLatin1StringView("from"))) pastFrom_ = true;
            if (kind_ == Kind::Query &&
                (Is(word, QLatin1StringView("union")) || Is(word, QLatin1StringView("intersect")) ||
                 Is(word, QLatin1StringView("except"))))
                compound_ = true;
        }
        if (afterOpening && Is(word, QLatin1StringView("select"))) groups_.last() = true;
        return true;
    }

    bool Symbol(QStringView symbol) {
        if (!kind_) return false;
        if (symbol == u"(") {
            groups_.append(false);
            openedGroup_ = true;
        } else if (symbol == u")") {
            if (groups_.isEmpty()) return false;
            groups_.removeLast();
        }
        return true;
    }

    // A literal run into the word or number before it is no plain one to every engine.
    bool Prefixed(qsizetype i) const {
        if (i == 0) return false;
        const SqlToken& before = tokens_.at(i - 1);
        return before.end == tokens_.at(i).start &&
               (before.kind == SqlToken::Word || before.kind == SqlToken::Number);
    }

    // In select 'a' from t where b = 'c' and d in (select e from f where g = 'h') only 'c' is
    // bound. Each open level is looked at, so plain parentheses nested in a subquery do not make
    // its literals bindable.
    bool MayBind() const {
        if (kind_ == Kind::Change) return true;
        return pastFrom_ && !groups_.contains(true);
    }

    SqlStatement Built() const {
        SqlStatement statement;
        // The end of the last literal taken out; the text from there to the next one is copied
        // unchanged, quotes excluded.
        qsizetype copied = 0;
        for (const qsizetype i : lifted_) {
            const SqlToken& literal = tokens_.at(i);
            statement << QStringView(sql_).mid(copied, literal.start - copied);
            statement.Literal(LiteralValue(literal.Text(sql_)));
            copied = literal.end;
        }
        statement << QStringView(sql_).mid(copied);
        return statement;
    }

    const QString& sql_;
    const QList<SqlToken>& tokens_;
    std::optional<Kind> kind_;
    bool pastFrom_ = false;
    bool compound_ = false;
    bool openedGroup_ = false;
    QVarLengthArray<bool, 16> groups_;  // open parentheses, true for a subquery
    QVarLengthArray<qsizetype, 16> lifted_;
};

}  // namespace

std::optional<SqlStatement> ReceivedStatement(const QString& sql, SqlDialect dialect) {
    const std::optional<QList<SqlToken>> tokens = SqlTokens(sql, dialect);
    if (!tokens) return std::nullopt;
    return Lifter(sql, *tokens).Run();
}
