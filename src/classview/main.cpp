#include <QApplication>
#include <cstdlib>

#include "ClassViewBatch.h"
#include "ConsoleDialogs.h"
#include "MessageBoxDialogs.h"
#include "SuiteProgram.h"
#include "frmTF40130.h"
#include "startup/ProgramHandOver.h"
#include "startup/RuntimeFolder.h"

int main(int argc, char** argv) {
    ProvideRuntimeFolder();
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const bool batch = IsClassViewBatch(arguments);
    // The batch form needs no screen.
    if (batch && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (batch) {
        ConsoleDialogs person;
        SuiteProgram program(app, QStringLiteral("TF40130"), person);
        if (const int status = program.StartUp(); status != 0) return status;
        return RunClassViewBatch(program.Run(), person, program.Arguments().mid(4));
    }
    MessageBoxDialogs person;
    SuiteProgram program(app, QStringLiteral("TF40130"), person);
    if (const int status = program.StartUp(); status != 0) return status;
    frmTF40130 window(program.Run(), person);
    window.Load();
    // Started by the fee screen: its month and class.
    if (qEnvironmentVariableIsSet(ClassViewFeeMonthVariable))
        window.OpenOn(qEnvironmentVariable(ClassViewFeeMonthVariable),
                      qEnvironmentVariable(ClassViewClassVariable));
    window.show();
    return app.exec();
}
