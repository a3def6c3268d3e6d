#pragma once

#include <QString>
#include <QStringList>

#include "MessageBoxDialogs.h"
#include "startup/RunContext.h"

class QApplication;

// What every program of the suite does before its window shows: it is named by its program
// code, speaks to the person in message boxes, and runs the start-up sequence with the right
// for its own code.
class SuiteProgram {
  public:
    SuiteProgram(QApplication& app, const QString& programId);

    // 0 when the window may load, otherwise the exit status to end with.
    int StartUp();

    RunContext& Run() { return run_; }
    Dialogs& Person() { return dialogs_; }
    // The command-line arguments after the program's own name.
    QStringList Arguments() const;

  private:
    QApplication& app_;
    QString programId_;
    MessageBoxDialogs dialogs_;
    RunContext run_;
};
