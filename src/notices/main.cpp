#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "ConsoleDialogs.h"
#include "MessageBoxDialogs.h"
#include "NoticeBatch.h"
#include "SuiteProgram.h"
#include "frmTF40140.h"
#include "startup/ProgramHandOver.h"
#include "startup/RuntimeFolder.h"

int main(int argc, char** argv) {
    ProvideRuntimeFolder();
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const bool batch = IsNoticeBatch(arguments);
    // The batch form draws without a screen.
    if (batch && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (batch) {
        ConsoleDialogs person;
        SuiteProgram program(app, QStringLiteral("TF40140"), person);
        if (const int status = program.StartUp(); status != 0) return status;
        return RunNoticeBatch(program.Run(), person, program.Arguments().mid(4),
                              QDate::currentDate());
    }
    MessageBoxDialogs person;
    SuiteProgram program(app, QStringLiteral("TF40140"), person);
    if (const int status = program.StartUp(); status != 0) return status;
    frmTF40140 window(program.Run(), person);
    window.Load();
    window.show();
    // Started by the fee screen's 列印: its month and class, previewed once the window is up.
    if (qEnvironmentVariableIsSet(PrintFeeMonthVariable))
        QTimer::singleShot(0, &window, [&window] {
            window.PreviewMonthAndClass(qEnvironmentVariable(PrintFeeMonthVariable),
                                        qEnvironmentVariable(PrintClassVariable));
        });
    return app.exec();
}
