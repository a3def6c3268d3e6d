#include "SuiteProgram.h"

#include <QApplication>

#include "startup/StartUp.h"

SuiteProgram::SuiteProgram(QApplication& app, const QString& programId)
    : app_(app), programId_(programId) {
    QApplication::setApplicationName(programId);
    SetMessageSink(&dialogs_);
}

int SuiteProgram::StartUp() {
    return RunStartUp(run_, programId_, ArgumentText(Arguments()),
                      QApplication::applicationDirPath(), dialogs_);
}

QStringList SuiteProgram::Arguments() const {
    return app_.arguments().mid(1);
}
