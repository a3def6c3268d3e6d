#pragma once

#include <QString>

// How a mode-2 connection text maps onto a QtSql driver. Only the choice of driver is
// interpreted; an ODBC string is handed on unchanged.
struct DirectConnectionSpec {
    QString driver;        // QSQLITE, QPSQL or QODBC
    QString databaseName;  // file path, database name, or the ODBC connection string
    QString host;
    int port = -1;
    QString user;
    QString password;
};

DirectConnectionSpec ParseConnectionText(const QString& connectionText, const QString& appDir);

// The text with every password the connection text holds replaced by "***".
QString RedactPasswords(const QString& text, const QString& connectionText);

// The address with any user name and password (scheme://user:password@host) left out, for every
// address the program or the service shows or logs.
QString WithoutCredentials(const QString& address);
