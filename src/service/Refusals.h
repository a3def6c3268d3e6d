#pragma once

#include <QString>

#include "HttpServer.h"
#include "data/RemoteWire.h"

class DbError;

// Every HTTP status the service answers with, in one place. A call refused before anything ran
// carries its status as its error number too; a statement that failed carries the engine's.
enum HttpStatus : int {
    Ok = 200,
    BadRequest = 400,        // not a JSON array of UTF-8 texts, an empty statement, not HTTP
    Forbidden = 403,         // not signed with the key, or a statement the service does not run
    NotFound = 404,          // an unknown program id or operation
    MethodNotAllowed = 405,  // a method other than POST
    Conflict = RemoteWire::ConflictStatus,  // a batch whose expectations were not met
    PayloadTooLarge = 413,       // a body over the limit; a chunk's extensions or a trailer too
    UnsupportedMediaType = 415,  // a compressed body
    HeadersTooLarge = 431,
    InternalError = 500,  // the database failed, or the service in itself
};

// A call refused before anything ran.
HttpReply Refused(HttpStatus status, const QString& description);

// The status of a call a database error ended: 403 for a statement the service does not run,
// 500 for any other.
HttpStatus StatusOf(const DbError& error);
HttpReply Failed(const DbError& error);
