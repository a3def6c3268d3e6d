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

std::optional<TemplateLiterals> EngineStatements::LiteralsToBind(const QString& sql) {
    std::optional<TemplateLiterals> found = FindTemplateLiterals(sql, true);
    if (!found) {
        Clear();  // a schema change may leave prepared statements describing old tables
        return std::nullopt;
    }
    if (found->literals.size() > MaxValues) return std::nullopt;
    return found;
}
