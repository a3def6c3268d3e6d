#pragma once

#include <QString>
#include <QStringList>

// Starts a sibling program of the suite and waits until it has ended. The argument text is
// split at single blanks into the program's arguments, the inverse of how the command line
// was joined at start-up, so the sibling receives exactly the tokens (an empty text gives no
// arguments). While it waits the application takes no input (mouse, keys, closing a window)
// but keeps painting, so the desktop never reports the window as not responding.
// `environment` holds NAME=value entries the program receives besides (or instead of) the
// caller's own variables of those names.
// Answers false at once, after one line on standard error naming the path, when the program
// could not be started; true once it has ended, whatever its exit status.
bool RunAndWait(const QString& programPath, const QString& arguments = {},
                const QStringList& environment = {});
