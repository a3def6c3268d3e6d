/*
 * Starts TF40110 as a program of its own. A start-up status other than 0 ends the process before a
 * window is built; otherwise the window is loaded and shown, and the event loop's exit code
 * becomes the program's.
 */
#include <QApplication>

#include "DemoScreenshot.h"
#include "QuitWhenShown.h"
#include "data/SqliteMemoryStatistics.h"
#include "look/MessageBoxDialogs.h"
#include "look/SuiteProgram.h"
#include "screen/ChoiceMemory.h"
#include "screen/ScreenOpening.h"
#include "screen/frmTF40110.h"
#include "startup/RuntimeFolder.h"

int main(int argc, char** argv) {
    SwitchOffSqliteMemoryStatistics();
    ProvideRuntimeFolder();
    QApplication app(argc, argv);
    MessageBoxDialogs person;
    SuiteProgram program(app, QStringLiteral("TF40110"), person);
    if (const int status = program.StartUp(); status != 0) return status;

    // Declared before the window, which is handed its address: locals are destroyed in reverse
    // order, so the memory outlives the window.
    ChoiceMemory memory(program.Run().UserId, program.Run().BranchCode);
    frmTF40110 window(program.Run(), person);
    QObject::connect(&window, &frmTF40110::ProgramEnded, &app, &QApplication::exit);
    window.RememberChoices(&memory);
    window.Load(HandedOverChoice());
    window.show();
    ScheduleDemoScreenshot(window);
    QuitWhenShown(window);
    return app.exec();
}
