#include "SuiteProgram.h"

#include <QApplication>

#include "startup/StartUp.h"

SuiteProgram::SuiteProgram(QApplication& app, const QString& programId, Dialogs& person)
    : app_(app), programId_(programId), person_(person) {
    QApplication::setApplicationName(programId);
    SetMessageSink(&person_);
}

int SuiteProgram::StartUp() {
    return RunStartUp(run_, programId_, ArgumentText(Arguments()),
                      QApplication::applicationDirPath(), person_);
}

QStringList SuiteProgram::Arguments() const {
    return app_.arguments().mid(1);
}
