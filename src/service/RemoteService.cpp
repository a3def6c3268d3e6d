/*
 * Answers the service's HTTP calls by running signed statements on a database connection belonging
 * to the worker thread. Start checks the database, then starts an HttpServer whose workers call
 * Handle, so several calls can be in it at once. Handle sorts out the target and method, gives a
 * batch to RunBatch, and passes a query or execute through Admit before Run touches the database.
 * A WorkerCall brackets each use of a connection, so what one call leaves in the session is reset
 * before the next.
 */
#include "RemoteService.h"

#include <malloc.h>

#include <string_view>

#include <QDebug>

#include "BatchOperation.h"
#include "Refusals.h"
#include "data/DbError.h"
#include "data/RemoteWire.h"

namespace {

struct CallTarget {
    QString programId;
    QString operation;
};

// "/<program id>/<operation>", or nothing.
std::optional<CallTarget> CallTargetOf(std::string_view target) {
    // The search starts behind the leading slash. For "/abc/run" it finds position 4, giving "abc"
    // and "run"; a third slash is refused. The test for npos must come before slash + 1 is used,
    // which would wrap to 0.
    const std::size_t slash = target.find('/', 1);
    if (!target.starts_with('/') || slash == target.npos ||
        target.find('/', slash + 1) != target.npos)
        return std::nullopt;
    return CallTarget{QString::fromUtf8(target.substr(1, slash - 1)),
                      QString::fromUtf8(target.substr(slash + 1))};
}

// One call's use of its worker's connection: taken when the call first needs it, its time for
// the call's statements begun then; the call's end, however it ends, resets what the call left
// in the session.
class WorkerCall {
  public:
    explicit WorkerCall(WorkerConnections& connections) : connections_(connections) {}
    ~WorkerCall() {
        // A call refused before it needed the database took no connection and has nothing to
        // reset.
        if (connection_) connection_->EndCall();
    }
    WorkerCall(const WorkerCall&) = delete;
    WorkerCall& operator=(const WorkerCall&) = delete;

    WorkerConnection& Connection() {
        // Later uses within the call get the same connection and do not begin its time again.
        if (!connection_) {
            connection_ = &connections_.ForThisThread();
            connection_->BeginCall();
        }
        return *connection_;
    }

  private:
    WorkerConnections& connections_;
    WorkerConnection* connection_ = nullptr;
};

StatementBounds BoundsOf(const ServiceSettings& settings) {
    return {settings.statementLimit, settings.maxAnswerBytes, settings.statements};
}

}  // namespace

// The key and the connections are built from settings_, since the parameter has been moved from;
// settings_ must therefore be declared before them.
RemoteService::RemoteService(ServiceSettings settings)
    : settings_(std::move(settings)),
      key_(LoadStatementKey(settings_.keyFilePath)),
      connections_(settings_.databaseText, settings_.appDir, BoundsOf(settings_)) {}

// The workers call Handle through this object, so they must have ended before its members are
// destroyed.
RemoteService::~RemoteService() {
    Stop();
}

// Returns the reason for a failure, or an empty text. The database comes first, so that no port is
// opened for a service that could not answer.
QString RemoteService::Start() {
    try {
        connections_.Check();
    } catch (const DbError& error) {
        return QStringLiteral("the database cannot be used: %1").arg(error.Description());
    }
    HttpServer::Options options;
    options.host = settings_.listenHost.toStdString();
    options.port = settings_.port;
    options.workers = settings_.workers;
    options.maxBodyBytes = MaxBodyBytes;
    options.requestTime = settings_.requestTime;
    options.certificatePath = settings_.certificatePath.toStdString();
    options.privateKeyPath = settings_.privateKeyPath.toStdString();
    options.clientCaPath = settings_.clientCaPath.toStdString();
    server_ = std::make_unique<HttpServer>(
        options, [this](const HttpRequest& request) { return Handle(request); });
    return server_->Start();
}

void RemoteService::Stop() {
    // The interrupt goes before the server's Stop, which waits for the workers to finish their
    // calls. There is no server yet when Start failed at the database check.
    connections_.InterruptAll();
    if (server_) server_->Stop();
}

QString RemoteService::Address() const {
    const QString host = settings_.listenHost.contains(u':')
                             ? QStringLiteral("[%1]").arg(settings_.listenHost)
                             : settings_.listenHost;
    return QStringLiteral("%1://%2:%3")
        .arg(settings_.UsesTls() ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(Port());
}

// The order of the checks decides the answer: a GET to an unknown program id gets 405, not 404,
// and an unknown operation gets 404 before its body is decoded.
HttpReply RemoteService::Handle(const HttpRequest& request) {
    const std::optional<CallTarget> call = CallTargetOf(request.target);
    if (!call) return Refused(NotFound, QStringLiteral("no such program id or operation"));
    if (request.method != "POST") {
        HttpReply reply = Refused(MethodNotAllowed, QStringLiteral("calls are made with POST"));
        reply.allow = "POST";
        return reply;
    }
    const QString& programId = call->programId;
    const QString& operation = call->operation;
    if (programId != RemoteWire::ProgramId)
        return Refused(NotFound, QStringLiteral("unknown program id"));
    const QByteArray body = QByteArray::fromStdString(request.body);
    const QString caller = QString::fromStdString(request.remoteAddress);
    if (operation == RemoteWire::BatchOperation) {
        // A batch skips DecodeArguments and Admit: RunBatch gets the raw body and the key. The
        // connection is taken only if it asks for one through the function passed, and is held
        // until the answer is built.
        WorkerCall call(connections_);
        const BatchAnswer answer = RunBatch(
            body, key_, [&call]() -> Gateway& { return call.Connection(); }, caller);
        return {answer.status, answer.body, {}};
    }
    if (operation != RemoteWire::QueryOperation && operation != RemoteWire::ExecuteOperation)
        return Refused(NotFound, QStringLiteral("unknown operation"));
    const auto arguments = RemoteWire::DecodeArguments(body);
    if (!arguments)
        return Refused(BadRequest,
                       QStringLiteral("the body is not a JSON array of texts in UTF-8"));
    const auto sql = Admit(operation, *arguments, caller);
    if (!sql)
        return Refused(Forbidden, QStringLiteral("the call is not signed with this service's key"));
    // Tested after admission, so an unsigned blank text gets 403 and only a signed one gets 400.
    if (sql->trimmed().isEmpty())
        return Refused(BadRequest, QStringLiteral("the signed statement is empty"));
    return Run(operation, *sql);
}

std::optional<QString> RemoteService::Admit(const QString& operation, const QStringList& arguments,
                                            const QString& caller) const {
    // With KeyFileLine2 empty the signed statement is the sole argument; otherwise a second one
    // must equal that line. The count is compared first, which keeps at(0) and at(1) within range.
    // The caller gets the same 403 whatever the reason, which goes to the log alone.
    const qsizetype expected = key_.KeyFileLine2.isEmpty() ? 1 : 2;
    QString reason;
    if (arguments.size() != expected)
        reason =
            QStringLiteral("%1 arguments where %2 are due").arg(arguments.size()).arg(expected);
    else if (expected == 2 && arguments.at(1) != key_.KeyFileLine2)
        reason = QStringLiteral("wrong extra argument");
    else if (auto sql = VerifiedStatement(key_, arguments.at(0)))
        return sql;
    else
        reason = QStringLiteral("checksum missing or wrong");
    // The statement's values stay out of the log: only who called, what, and why.
    qWarning().noquote() << "refused" << operation << "from" << caller << "-" << reason;
    return std::nullopt;
}

HttpReply RemoteService::Run(const QString& operation, const QString& sql) {
    // Declared outside the try, so the session is reset after the reply is made, for a failed
    // statement as well.
    WorkerCall call(connections_);
    try {
        // Inside the try, so that a DbError from taking the connection also becomes a reply.
        Gateway& database = call.Connection();
        if (operation == RemoteWire::ExecuteOperation)
            return {Ok, RemoteWire::EncodeFlag(database.ExecuteStatement(sql)), {}};
        QString statement = sql;
        database.OpenResultSet(statement);
        const auto resultSet = database.ResultSet();
        // The rows are encoded into bytes of the reply's own before the data objects are released.
        const QByteArray body =
            RemoteWire::EncodeResultSet(resultSet->FieldNames(), resultSet->Rows());
        database.ReleaseDataObjects();
        // Measures the encoded answer, not the rows: exactly maxAnswerBytes still passes. One byte
        // more throws to the catch below, and as a plain DbError is answered with 500.
        if (body.size() > settings_.maxAnswerBytes)
            throw DbError(RemoteWire::TransportErrorNumber,
                          QStringLiteral("the answer is larger than %1 bytes: ask for fewer rows "
                                         "or columns")
                              .arg(settings_.maxAnswerBytes));
        return {Ok, body, {}};
    } catch (const DbError& error) {
        // An answer refused for its size was read up to the bound and freed again: the
        // allocator gives that memory back only when asked.
        if (operation == RemoteWire::QueryOperation) malloc_trim(0);
        // Lock and busy time-outs arrive here with the time-out number already.
        return Failed(error);
    }
}
