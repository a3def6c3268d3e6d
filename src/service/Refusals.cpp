/*
 * Builds error replies with an encoded error as body and no Allow header; the type of a database
 * error alone picks its status.
 */
#include "Refusals.h"

#include "WorkerConnection.h"
#include "data/DbError.h"

HttpReply Refused(HttpStatus status, const QString& description) {
    return {status, RemoteWire::EncodeError(status, description), {}};
}

HttpStatus StatusOf(const DbError& error) {
    return dynamic_cast<const StatementRefused*>(&error) ? Forbidden : InternalError;
}

HttpReply Failed(const DbError& error) {
    return {StatusOf(error), RemoteWire::EncodeError(error.Number(), error.Description()), {}};
}
