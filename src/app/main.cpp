#include <QApplication>

#include "DemoScreenshot.h"
#include "MessageBoxDialogs.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"
#include "startup/StartUp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TF40110"));
    MessageBoxDialogs dialogs;
    SetMessageSink(&dialogs);

    RunContext context;
    const int status = RunStartUp(context, ArgumentText(app.arguments().mid(1)),
                                  QApplication::applicationDirPath(), dialogs);
    if (status != StartedUp) return status;

    frmTF40110 window(context, dialogs);
    window.Load();
    window.show();
    ScheduleDemoScreenshot(window);
    return app.exec();
}
