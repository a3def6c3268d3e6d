#include "RemoteGateway.h"

#include <QFileInfo>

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

    short ConnectionMode() const override { return RemoteMode; }

    void OpenResultSet(QString& statement) override {
        CreateDataObjects();
        SignStatement(key_, statement);
        if (ReuseAnswer(statement)) return;
        RemoteWire::Answer answer = remoteObject_->Qry_Data(Arguments(statement));
        SetResult(std::move(answer.fieldNames), std::move(answer.rows));
        KeepAnswer(statement);
    }

    bool ExecuteStatement(const QString& statement) override { return RemoteExecute(statement); }

    // One call that the service runs as one transaction. A service that does not know the
    // call gets the statements one by one only where the installation accepts that a failure
    // part-way leaves the first ones written; elsewhere nothing is written.
    bool ExecuteStatements(const QStringList& statements) override {
        ForgetAnswers();
        RemoteWire::BatchArguments arguments;
        for (QString statement : statements) {
            SignStatement(key_, statement);
            arguments.signedStatements.append(statement);
        }
        if (!key_.KeyFileLine2.isEmpty()) arguments.extra = {key_.KeyFileLine2};
        CreateDataObjects();
        bool ran = false;
        try {
            ran = remoteObject_->proc_batch(arguments);
        } catch (const DbError&) {
            ReleaseDataObjects();
            throw;
        }
        ReleaseDataObjects();
        if (ran) return true;
        if (!acceptsNonAtomicSaves_)
            throw DbError(RemoteWire::TransportErrorNumber,
                          QStringLiteral("遠端服務不能整批執行存檔的敘述，為免資料只寫入一半，"
                                         "本次沒有寫入任何資料。請通知系統人員更新遠端服務。\n"
                                         "the remote service answered 404 to %1")
                              .arg(RemoteWire::BatchOperation));
        return Gateway::ExecuteStatements(statements);
    }

    // Every remote statement stands alone on the server.
    void BeginTransaction() override {}
    void CommitTransaction() override {}
    void RollbackTransaction() override {}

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
        SignStatement(key_, statement);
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
