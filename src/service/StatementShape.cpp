#include "StatementShape.h"

namespace {

// A "-" directly after one of these is a sign, never a subtraction.
bool SignMayFollow(QChar c) {
    return c == u'(' || c == u',' || c == u'=' || c == u'<' || c == u'>';
}

// Drops a sign just written before a number when only a value can stand there.
void DropSign(QString& shape) {
    if (!shape.endsWith(u'-')) return;
    qsizetype before = shape.size() - 2;
    while (before >= 0 && shape.at(before).isSpace()) --before;
    if (before >= 0 && SignMayFollow(shape.at(before))) shape.chop(1);
}

}  // namespace

std::optional<QString> StatementShape(const QString& sql, SqlDialect dialect) {
    const auto tokens = SqlTokens(sql, dialect);
    if (!tokens) return std::nullopt;
    QString shape;
    shape.reserve(sql.size());
    for (const SqlToken& token : *tokens) {
        switch (token.kind) {
            case SqlToken::Literal:
                shape += QLatin1String("''");
                break;
            case SqlToken::Number:
                DropSign(shape);
                shape += u'0';
                break;
            default:
                shape += token.Text(sql);
        }
    }
    return shape;
}
