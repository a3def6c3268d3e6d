// A bare Qt window of the fee window's size, the baseline of a whole program's start: Qt's own
// start, a window shown on the screen, nothing of the suite.
#include <QApplication>
#include <QMainWindow>

#include "QuitWhenShown.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(792, 574);  // the fee window's size at 96 dpi
    window.show();
    QuitWhenShown(window);
    return app.exec();
}
