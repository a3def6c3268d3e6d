#pragma once

#include <QString>
#include <QStringList>

// One whole start of a program that reports when its window is shown (TF_QUIT_WHEN_SHOWN):
// from just before exec to the window on the screen, and the most memory the process held.
struct ProcessStart {
    double microseconds;
    double peakMebibytes;  // its peak resident set until then
};

// Starts `program` with the environment of this process, on its display (the platform this
// process chose for itself is not passed on), and waits for it to end.
ProcessStart StartUntilShown(const QString& program, const QStringList& arguments);
