#include <QApplication>

#include "ClassViewBatch.h"
#include "frmTF40130.h"
#include "look/ProgramForms.h"
#include "startup/ProgramHandOver.h"

int main(int argc, char** argv) {
    return RunProgramForms(argc, argv, QStringLiteral("TF40130"),
                           {IsClassViewBatch,
                            [](RunContext& run, Dialogs& person, const QStringList& options) {
                                return RunClassViewBatch(run, person, options);
                            },
                            [](QApplication& app, RunContext& run, Dialogs& person) {
                                frmTF40130 window(run, person);
                                window.Load();
                                // Started by the fee screen: its month and class.
                                if (qEnvironmentVariableIsSet(ClassViewFeeMonthVariable))
                                    window.OpenOn(qEnvironmentVariable(ClassViewFeeMonthVariable),
                                                  qEnvironmentVariable(ClassViewClassVariable));
                                window.show();
                                return app.exec();
                            }});
}
