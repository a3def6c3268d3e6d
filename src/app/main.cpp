#include <QApplication>

#include "DemoScreenshot.h"
#include "SuiteProgram.h"
#include "data/SqliteMemoryStatistics.h"
#include "frmTF40110.h"

int main(int argc, char** argv) {
    SwitchOffSqliteMemoryStatistics();
    QApplication app(argc, argv);
    SuiteProgram program(app, QStringLiteral("TF40110"));
    if (const int status = program.StartUp(); status != 0) return status;

    frmTF40110 window(program.Run(), program.Person());
    window.Load();
    window.show();
    ScheduleDemoScreenshot(window);
    return app.exec();
}
