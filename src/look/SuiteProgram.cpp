/*
 * Prepares a program in two steps: the constructor sets the application's name, translations,
 * message sink and font, and StartUp then runs the start-up sequence on the run context.
 */
#include "SuiteProgram.h"

#include <QApplication>
#include <QLibraryInfo>

#include "ScreenFonts.h"
#include "startup/StartUp.h"

SuiteProgram::SuiteProgram(QApplication& app, const QString& programId, Dialogs& person)
    : app_(app), programId_(programId), person_(person) {
    // MessageBoxDialogs uses this name as the title of a box shown with a null title.
    QApplication::setApplicationName(programId);
    // Without the translations (package qt6-translations-l10n) the buttons read OK, Yes, No.
    if (qtTexts_.load(QStringLiteral("qtbase_zh_TW"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts_);
    SetMessageSink(&person_);
    UseScreenFontsInProgram();
}

int SuiteProgram::StartUp() {
    return RunStartUp(run_, programId_, ArgumentText(Arguments()),
                      QApplication::applicationDirPath(), person_);
}

QStringList SuiteProgram::Arguments() const {
    return app_.arguments().mid(1);
}
