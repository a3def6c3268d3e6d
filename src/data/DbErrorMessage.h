#pragma once

#include <QString>

class DbError;

// What the person is told about an error of the database layer: the congestion text for the
// provider's time-out, otherwise the execution error with its number, then the description.
// CR is the line break the suite's messages use.
QString DbErrorMessage(const DbError& error);

// The title of those messages.
QString DbErrorTitle();
