/*
 * Holds what the engines' statement runners share: the refusal of an answer that has grown past
 * its bound, and the test, made on the SQL's tokens, of whether a text may be prepared.
 */
#include "EngineStatements.h"

#include "DbError.h"

namespace {

// The answer-size refusal: the statement is sound, the caller asked for too much at once.
constexpr qint32 AnswerTooLargeNumber = -2147217865;

}  // namespace

void AnswerBound::Refuse() const {
    throw DbError(AnswerTooLargeNumber,
                  QStringLiteral("查詢的結果太大（超過 %1 個字元），請縮小查詢的範圍。\r"
                                 "(the answer holds more than %1 characters: ask for fewer "
                                 "rows or columns)")
                      .arg(limit_));
}

bool EngineStatements::MayPrepare(const SqlStatement& statement, SqlDialect dialect) {
    // This exit comes before Clear(), so a load of many values leaves the kept statements in
    // place; exactly 64 values still pass.
    if (statement.Values().size() > MaxValues) return false;
    const std::optional<QList<SqlToken>> tokens = SqlTokens(statement.Sql(), dialect);
    bool single = tokens.has_value();
    bool kindSeen = false;
    qsizetype placeholders = 0;
    for (qsizetype i = 0; single && i < tokens->size(); ++i) {
        const SqlToken& token = tokens->at(i);
        const QStringView text = token.Text(statement.Sql());
        if (token.kind == SqlToken::Blank || token.kind == SqlToken::Comment) continue;
        if (RunsOnlyAsText(token, statement.Sql())) {
            single = false;
        } else if (!kindSeen) {
            kindSeen = true;
            single = token.kind == SqlToken::Word &&
                     (text.compare(u"select", Qt::CaseInsensitive) == 0 ||
                      text.compare(u"insert", Qt::CaseInsensitive) == 0 ||
                      text.compare(u"update", Qt::CaseInsensitive) == 0 ||
                      text.compare(u"delete", Qt::CaseInsensitive) == 0);
        } else if (token.kind == SqlToken::Parameter) {
            // Only a bare `?` counts, and no more of them than there are values: with two values,
            // a third `?` ends the loop.
            single = text == u"?" && ++placeholders <= statement.Values().size();
        }
    }
    // A blank or comment-only text leaves kindSeen false and fails here, as does one with fewer
    // placeholders than values.
    if (single && kindSeen && placeholders == statement.Values().size()) return true;
    Clear();  // a schema change may leave prepared statements describing old tables
    return false;
}
