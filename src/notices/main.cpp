/*
 * Starts the notice program by giving RunProgramForms its name and three callables: the test for a
 * batch run, the batch run itself and the run with a window. Both ways of running receive the same
 * kinds of context and dialogs from it.
 */
#include <QApplication>
#include <QDate>
#include <QTimer>

#include "NoticeBatch.h"
#include "frmTF40140.h"
#include "look/ProgramForms.h"
#include "startup/ProgramHandOver.h"

int main(int argc, char** argv) {
    return RunProgramForms(argc, argv, QStringLiteral("TF40140"),
                           {IsNoticeBatch,
                            [](RunContext& run, Dialogs& person, const QStringList& options) {
                                return RunNoticeBatch(run, person, options, QDate::currentDate());
                            },
                            [](QApplication& app, RunContext& run, Dialogs& person) {
                                // The window lives on this lambda's stack until app.exec()
                                // returns, so the timer's call may hold it by reference.
                                frmTF40140 window(run, person);
                                window.Load();
                                window.show();
                                // Started by the fee screen's 列印: its month and class, previewed
                                // once the window is up.
                                if (qEnvironmentVariableIsSet(PrintFeeMonthVariable))
                                    QTimer::singleShot(0, &window, [&window] {
                                        // Only the month variable is tested above; an unset class
                                        // variable arrives as an empty string.
                                        window.PreviewMonthAndClass(
                                            qEnvironmentVariable(PrintFeeMonthVariable),
                                            qEnvironmentVariable(PrintClassVariable));
                                    });
                                return app.exec();
                            }});
}
