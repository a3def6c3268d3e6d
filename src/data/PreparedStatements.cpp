/*
 * Runs SQL text through cached QSqlQuery objects, one for each template text. Run() splits the
 * text into a template and its values, prepares the template on first use, binds by position and
 * executes. The query stays in current_ for the caller to read until Finish() or Clear() lets it
 * go.
 */
#include "PreparedStatements.h"

#include <QSqlDatabase>

#include "StatementTemplate.h"

PreparedStatements::PreparedStatements(const QString& connectionName, bool bindLiterals)
    : connectionName_(connectionName), bindLiterals_(bindLiterals) {}

PreparedStatements::~PreparedStatements() = default;

PreparedStatements::Outcome PreparedStatements::Run(const QString& sql) {
    const std::optional<StatementTemplate> statement = MakeStatementTemplate(sql, bindLiterals_);
    if (!statement) {
        Clear();  // a schema change may leave prepared statements describing old tables
        return Outcome::Declined;
    }
    if (statement->values.size() > MaxValues || unpreparable_.contains(statement->text))
        return Outcome::Declined;
    std::shared_ptr<QSqlQuery>& query = prepared_[statement->text];
    if (!query) {
        // The lookup above has already inserted an empty entry, so 256 statements fit and the
        // 257th empties the cache. The second Run() then starts with an empty map and cannot
        // recurse again.
        if (prepared_.size() > MaxStatements) {
            Clear();
            return Run(sql);
        }
        query = std::make_shared<QSqlQuery>(QSqlDatabase::database(connectionName_, false));
        query->setForwardOnly(true);
        if (!query->prepare(statement->text)) {
            prepared_.remove(statement->text);
            if (unpreparable_.size() > MaxStatements) unpreparable_.clear();
            unpreparable_.insert(statement->text);
            return Outcome::Declined;
        }
    }
    for (qsizetype i = 0; i < statement->values.size(); ++i)
        query->bindValue(static_cast<int>(i), statement->values.at(i));
    // Set before exec(), so Query() also reaches the error of a failed run.
    current_ = query;
    return query->exec() ? Outcome::Ran : Outcome::Failed;
}

void PreparedStatements::Finish() {
    if (current_) current_->finish();
    current_.reset();
}

void PreparedStatements::Clear() {
    current_.reset();
    prepared_.clear();
    unpreparable_.clear();
}
