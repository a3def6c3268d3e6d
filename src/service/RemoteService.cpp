#include "RemoteService.h"

#include <httplib.h>

#include <malloc.h>

#include <QDebug>
#include <chrono>

#include "BatchOperation.h"
#include "data/DbError.h"
#include "data/RemoteWire.h"

namespace {

constexpr const char* CallPattern = R"(/([^/]*)/([^/]*))";

enum HttpStatus {
    Ok = 200,
    BadRequest = 400,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    PayloadTooLarge = 413,
    InternalError = 500,
};

void Answer(httplib::Response& response, int status, const QByteArray& body) {
    response.status = status;
    response.set_content(body.constData(), static_cast<std::size_t>(body.size()),
                         RemoteWire::ContentType);
}

// A call refused before anything ran carries its HTTP status as its error number.
void Refuse(httplib::Response& response, int status, const QString& description) {
    Answer(response, status, RemoteWire::EncodeError(status, description));
}

QString StatusDescription(int status) {
    if (status == PayloadTooLarge)
        return QStringLiteral("the request body is larger than %1 bytes")
            .arg(RemoteService::MaxBodyBytes);
    if (status == NotFound) return QStringLiteral("no such program id or operation");
    return QStringLiteral("the request was refused (HTTP status %1)").arg(status);
}

// Answers beyond this size leave freed memory the allocator would otherwise keep.
constexpr qsizetype LargeAnswerBytes = 1024 * 1024;

StatementBounds BoundsOf(const ServiceSettings& settings) {
    return {settings.statementLimit, settings.maxAnswerBytes};
}

// A refused statement answers with its status; any other error of the database with 500.
void AnswerError(httplib::Response& response, const DbError& error) {
    const bool refused = dynamic_cast<const StatementRefused*>(&error) != nullptr;
    Answer(response, refused ? Forbidden : InternalError,
           RemoteWire::EncodeError(error.Number(), error.Description()));
}

}  // namespace

RemoteService::RemoteService(ServiceSettings settings)
    : settings_(std::move(settings)),
      key_(LoadStatementKey(settings_.keyFilePath)),
      connections_(settings_.databaseText, settings_.appDir, BoundsOf(settings_)) {}

RemoteService::~RemoteService() {
    Stop();
}

QString RemoteService::Start() {
    try {
        connections_.Check();
    } catch (const DbError& error) {
        return QStringLiteral("the database cannot be used: %1").arg(error.Description());
    }
    if (settings_.UsesTls())
        server_ = std::make_unique<httplib::SSLServer>(settings_.certificatePath.toLocal8Bit(),
                                                       settings_.privateKeyPath.toLocal8Bit());
    else
        server_ = std::make_unique<httplib::Server>();
    if (!server_->is_valid()) return QStringLiteral("the TLS certificate or key cannot be used");
    server_->set_payload_max_length(MaxBodyBytes);
    server_->new_task_queue = [workers = settings_.workers] {
        return new httplib::ThreadPool(static_cast<std::size_t>(workers));
    };
    Route();

    const std::string host = settings_.listenHost.toStdString();
    port_ = settings_.port == 0                           ? server_->bind_to_any_port(host)
            : server_->bind_to_port(host, settings_.port) ? settings_.port
                                                          : -1;
    if (port_ < 0)
        return QStringLiteral("cannot listen on %1 port %2")
            .arg(settings_.listenHost)
            .arg(settings_.port);
    listener_ = std::thread([this] {
        server_->listen_after_bind();
        listenerEnded_ = true;
    });
    // Stop() can only end a loop that has begun.
    while (!server_->is_running() && !listenerEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

void RemoteService::Stop() {
    connections_.InterruptAll();
    if (server_) server_->stop();
    if (listener_.joinable()) listener_.join();
}

QString RemoteService::Address() const {
    const QString host = settings_.listenHost.contains(u':')
                             ? QStringLiteral("[%1]").arg(settings_.listenHost)
                             : settings_.listenHost;
    return QStringLiteral("%1://%2:%3")
        .arg(settings_.UsesTls() ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(port_);
}

void RemoteService::Route() {
    server_->Post(CallPattern, [this](const httplib::Request& request,
                                      httplib::Response& response) { Handle(request, response); });
    const auto notAllowed = [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Allow", "POST");
        Refuse(response, MethodNotAllowed, QStringLiteral("calls are made with POST"));
    };
    server_->Get(CallPattern, notAllowed);
    server_->Put(CallPattern, notAllowed);
    server_->Patch(CallPattern, notAllowed);
    server_->Delete(CallPattern, notAllowed);
    server_->Options(CallPattern, notAllowed);
    // Errors httplib answers by itself (unknown path, oversize body) get the same error form.
    server_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Refuse(response, response.status, StatusDescription(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

void RemoteService::Handle(const httplib::Request& request, httplib::Response& response) {
    const QString programId = QString::fromStdString(request.matches[1].str());
    const QString operation = QString::fromStdString(request.matches[2].str());
    if (programId != RemoteWire::ProgramId)
        return Refuse(response, NotFound, QStringLiteral("unknown program id"));
    if (operation == RemoteWire::BatchOperation) {
        const BatchAnswer answer = RunBatch(
            QByteArray::fromStdString(request.body), key_,
            [this]() -> Gateway& { return connections_.ForThisThread(); },
            QString::fromStdString(request.remote_addr));
        return Answer(response, answer.status, answer.body);
    }
    if (operation != RemoteWire::QueryOperation && operation != RemoteWire::ExecuteOperation)
        return Refuse(response, NotFound, QStringLiteral("unknown operation"));
    const auto arguments = RemoteWire::DecodeArguments(QByteArray::fromStdString(request.body));
    if (!arguments)
        return Refuse(response, BadRequest,
                      QStringLiteral("the body is not a JSON array of texts in UTF-8"));
    const auto sql = Admit(operation, *arguments, request);
    if (!sql)
        return Refuse(response, Forbidden,
                      QStringLiteral("the call is not signed with this service's key"));
    if (sql->trimmed().isEmpty())
        return Refuse(response, BadRequest, QStringLiteral("the signed statement is empty"));
    Run(operation, *sql, response);
}

std::optional<QString> RemoteService::Admit(const QString& operation, const QStringList& arguments,
                                            const httplib::Request& request) const {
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
    qWarning().noquote() << "refused" << operation << "from"
                         << QString::fromStdString(request.remote_addr) << "-" << reason;
    return std::nullopt;
}

void RemoteService::Run(const QString& operation, const QString& sql, httplib::Response& response) {
    try {
        Gateway& database = connections_.ForThisThread();
        if (operation == RemoteWire::ExecuteOperation) {
            Answer(response, Ok, RemoteWire::EncodeFlag(database.ExecuteStatement(sql)));
            return;
        }
        QString statement = sql;
        database.OpenResultSet(statement);
        const auto resultSet = database.ResultSet();
        const QByteArray body =
            RemoteWire::EncodeResultSet(resultSet->FieldNames(), resultSet->Rows());
        database.ReleaseDataObjects();
        if (body.size() > LargeAnswerBytes) malloc_trim(0);
        if (body.size() > settings_.maxAnswerBytes)
            throw DbError(RemoteWire::TransportErrorNumber,
                          QStringLiteral("the answer is larger than %1 bytes: ask for fewer rows "
                                         "or columns")
                              .arg(settings_.maxAnswerBytes));
        Answer(response, Ok, body);
    } catch (const DbError& error) {
        // Lock and busy time-outs arrive here with the time-out number already.
        AnswerError(response, error);
    }
}
