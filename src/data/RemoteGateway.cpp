#include "RemoteGateway.h"

#include <QFileInfo>
#include <utility>

#include "DbErrorMessage.h"
#include "RemoteObject.h"
#include "RemoteWire.h"
#include "StatementKey.h"
#include "text/Dialogs.h"

namespace {

class RemoteGateway final : public Gateway {
  public:
    RemoteGateway(const QString& address, StatementKey key, Dialogs& dialogs,
                  bool acceptsNonAtomicSaves)
        : address_(address),
          key_(std::move(key)),
          dialogs_(dialogs),
          acceptsNonAtomicSaves_(acceptsNonAtomicSaves) {}

    using Gateway::OpenResultSet;

    short ConnectionMode() const override { return RemoteMode; }

    // The service is sent the statement's text, its values written in where they stand.
    void OpenResultSet(const SqlStatement& statement) override {
        CreateDataObjects();
        const QString query = statement.Text();
        const QString signedQuery = Signed(query);
        if (!ReuseAnswer(statement)) {
            RemoteWire::Answer answer = remoteObject_->Qry_Data(Arguments(signedQuery));
            SetResult(std::move(answer.fieldNames), std::move(answer.rows));
            KeepAnswer(statement);
        }
        if (turn_) reads_.append({query, {signedQuery, ResultSet()->Rows()}});
    }

    bool ExecuteStatement(const SqlStatement& statement) override {
        return RemoteExecute(statement.Text());
    }

    bool ExecuteStatements(const SqlStatements& statements) override {
        return ExecuteAndRead(statements, {}).has_value();
    }

    QString Signed(const QString& text) const override {
        QString signedText = text;
        SignStatement(key_, signedText);
        return signedText;
    }

    // One call that the service runs as one transaction, holding the turn and checking the
    // turn's reads first. A service that does not know the call gets the statements one by one,
    // as the suite's own remote object would, and then the queries, only where the installation
    // accepts that a failure part-way leaves the first ones written; elsewhere nothing is
    // written.
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) override {
        ForgetAnswers();
        std::optional<QVector<RemoteWire::Answer>> answers;
        try {
            answers = Batch(Texts(statements), Texts(queries));
        } catch (const DbError&) {
            ReleaseDataObjects();
            throw;
        }
        ReleaseDataObjects();
        if (!answers && !acceptsNonAtomicSaves_)
            throw DbError(RemoteWire::TransportErrorNumber,
                          QStringLiteral("遠端服務不能整批執行存檔的敘述，為免資料只寫入一半，"
                                         "本次沒有寫入任何資料。請通知系統人員更新遠端服務。\n"
                                         "the remote service answered 404 to %1")
                              .arg(RemoteWire::BatchOperation));
        if (!answers) return OneByOne(statements, queries);
        QVector<QVector<SharedResultSet::Row>> rows;
        for (RemoteWire::Answer& answer : *answers) rows.append(std::move(answer.rows));
        return rows;
    }

    // Every remote statement stands alone on the server: a turn is only noted, for the batch
    // that ends it, together with what was read in it.
    void BeginTransaction() override {}
    void BeginTurn(qint64 turn, std::chrono::milliseconds) override {
        ForgetAnswers();
        turn_ = turn;
        reads_.clear();
    }
    void CommitTransaction() override { EndTurn(); }
    void RollbackTransaction() override { EndTurn(); }

    void Close() override { ReleaseDataObjects(); }

    void CreateDataObjects() override {
        ReleaseDataObjects();
        remoteObject_ = dataSpace_.CreateObject(RemoteWire::ProgramId, address_);
    }

    void ReleaseDataObjects() override {
        Gateway::ReleaseDataObjects();
        remoteObject_.reset();
    }

  private:
    // A failing call does not stop the routine: its error is kept and reported afterwards.
    bool RemoteExecute(QString statement) {
        ForgetAnswers();
        CreateDataObjects();
        std::optional<DbError> pending;
        statement = Signed(statement);
        bool ran = false;
        try {
            ran = remoteObject_->proc_data(Arguments(statement));
        } catch (const DbError& error) {
            pending = error;
        }
        ReportRemoteOutcome(dialogs_, ran, pending, statement);
        ReleaseDataObjects();
        return ran && !pending;
    }

    std::optional<QVector<RemoteWire::Answer>> Batch(const QStringList& statements,
                                                     const QStringList& queries) {
        RemoteWire::BatchArguments arguments;
        arguments.signedStatements = Signed(statements);
        arguments.signedReadBacks = Signed(queries);
        if (!key_.KeyFileLine2.isEmpty()) arguments.extra = {key_.KeyFileLine2};
        if (turn_) arguments.turn = QString::number(*turn_);
        // Checked by this call; the turn's later reads see its writes.
        const QVector<Read> sent = std::exchange(reads_, {});
        for (const Read& read : sent) arguments.expectations.append(read.expectation);
        CreateDataObjects();
        try {
            return remoteObject_->proc_batch(arguments);
        } catch (const ReadsChanged& refusal) {
            throw ReadsChanged(Unsigned(refusal.Queries(), sent));
        }
    }

    std::optional<QVector<QVector<SharedResultSet::Row>>> OneByOne(const SqlStatements& statements,
                                                                   const SqlStatements& queries) {
        for (const SqlStatement& statement : statements)
            if (!RemoteExecute(statement.Text())) return std::nullopt;
        return ReadAnswers(queries);
    }

    QStringList Signed(QStringList statements) const {
        for (QString& statement : statements) statement = Signed(statement);
        return statements;
    }

    // The queries as the program built them, of the signed ones an answer names.
    struct Read {
        QString query;  // as the program built it
        RemoteWire::Expectation expectation;
    };
    static QStringList Unsigned(const QStringList& signedQueries, const QVector<Read>& sent) {
        QStringList queries;
        for (const QString& signedQuery : signedQueries)
            for (const Read& read : sent)
                if (read.expectation.signedQuery == signedQuery) queries.append(read.query);
        return queries;
    }

    void EndTurn() {
        turn_.reset();
        reads_.clear();
    }

    QStringList Arguments(const QString& signedStatement) const {
        if (key_.KeyFileLine2.isEmpty()) return {signedStatement};
        return {signedStatement, key_.KeyFileLine2};
    }

    QString address_;
    StatementKey key_;
    Dialogs& dialogs_;
    bool acceptsNonAtomicSaves_;
    DataSpace dataSpace_;  // one for the whole run, so that its connection stays open
    std::unique_ptr<RemoteObject> remoteObject_;
    std::optional<qint64> turn_;  // while a turn is open
    QVector<Read> reads_;         // the turn's reads not yet sent with a batch
};

}  // namespace

std::unique_ptr<Gateway> OpenRemoteGateway(const QString& address, const QString& appDir,
                                           Dialogs& dialogs) {
    return std::make_unique<RemoteGateway>(address, LoadStatementKey(KeyFilePath(appDir)), dialogs,
                                           QFileInfo::exists(appDir + NonAtomicSaveFileName));
}

void ReportRemoteOutcome(Dialogs& dialogs, bool ran, const std::optional<DbError>& pending,
                         const QString& signedStatement) {
    if (!ran) dialogs.Show(QStringLiteral("執行失敗！"), QString(), MsgIcon::Warning);
    if (!pending || pending->Number() == 0) return;
    dialogs.Show(DbErrorMessage(*pending) + QStringLiteral("\r\r") + signedStatement,
                 DbErrorTitle(), MsgIcon::Error);
}
