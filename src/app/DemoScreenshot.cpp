/*
 * Schedules one capture of the window, and does nothing when the variable with the path is unset
 * or empty.
 */
#include "DemoScreenshot.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "screen/frmTF40110.h"

void ScheduleDemoScreenshot(frmTF40110& window) {
    const QString path = qEnvironmentVariable("TF40110_DEMO_SCREENSHOT");
    if (path.isEmpty()) return;
    // Deferred to the event loop; with the window as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, &window, [&window, path] {
        if (!window.State().cboCLASS.Entries.isEmpty()) window.ChooseClass(0);
        QApplication::processEvents();
        const bool saved = window.grab().save(path, "PNG");
        std::printf(saved ? "screenshot: %s\n" : "screenshot failed: %s\n", qPrintable(path));
        std::fflush(stdout);
        if (qEnvironmentVariable("TF40110_DEMO_QUIT") == u"1") QApplication::exit(saved ? 0 : 1);
    });
}
