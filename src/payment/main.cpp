#include <QApplication>

#include "frmTF40120.h"
#include "look/MessageBoxDialogs.h"
#include "look/SuiteProgram.h"
#include "startup/RuntimeFolder.h"

// Started with the four tokens of the suite and, fifth, the student to show.
int main(int argc, char** argv) {
    ProvideRuntimeFolder();
    QApplication app(argc, argv);
    MessageBoxDialogs person;
    SuiteProgram program(app, QStringLiteral("TF40120"), person);
    if (const int status = program.StartUp(); status != 0) return status;

    frmTF40120 window(program.Run(), person);
    window.Load(program.Arguments().value(4));
    window.show();
    return app.exec();
}
