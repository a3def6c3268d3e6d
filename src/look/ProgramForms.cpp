/*
 * Starts a program in its batch or its window form. Either way the start-up sequence runs first,
 * and a status other than 0 ends the program with that status.
 */
#include "ProgramForms.h"

#include <QApplication>
#include <cstdlib>

#include "ConsoleDialogs.h"
#include "MessageBoxDialogs.h"
#include "SuiteProgram.h"
#include "startup/RuntimeFolder.h"

int RunProgramForms(int argc, char** argv, const QString& programId, const ProgramForms& forms) {
    ProvideRuntimeFolder();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    // Decided from argv itself, before the QApplication exists, because Qt chooses its platform
    // plugin while that object is being built.
    const bool batch = forms.isBatch(arguments);
    // The batch form needs no screen.
    if (batch && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (batch) {
        ConsoleDialogs person;
        SuiteProgram program(app, programId, person);
        if (const int status = program.StartUp(); status != 0) return status;
        return forms.batch(program.Run(), person, program.Arguments().mid(4));
    }
    MessageBoxDialogs person;
    SuiteProgram program(app, programId, person);
    if (const int status = program.StartUp(); status != 0) return status;
    return forms.window(app, program.Run(), person);
}
