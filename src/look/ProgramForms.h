#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "startup/RunContext.h"
#include "text/Dialogs.h"

class QApplication;

// The two forms of a program of the suite that also runs as a batch: its window, and a batch
// form on the console when its command line asks for one (which draws, if at all, without a
// screen). Either runs once the start-up sequence has let the program in.
struct ProgramForms {
    // Whether the command-line arguments (after the program's own name) ask for the batch form.
    std::function<bool(const QStringList& arguments)> isBatch;
    // The batch form, given the arguments after the suite's four words; answers the exit status.
    std::function<int(RunContext&, Dialogs&, const QStringList& options)> batch;
    // The window form; answers the exit status.
    std::function<int(QApplication&, RunContext&, Dialogs&)> window;
};

// What main() of such a program does: the start-up sequence of program `programId`, then the
// form its command line asks for.
int RunProgramForms(int argc, char** argv, const QString& programId, const ProgramForms& forms);
