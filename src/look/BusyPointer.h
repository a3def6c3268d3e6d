#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

// The hourglass for as long as a handler loads. Nested handlers stack: the normal pointer
// returns when the outermost one ends, on every path, errors included.
class BusyPointer {
  public:
    BusyPointer() {
        if (onWindowThread_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyPointer() {
        if (onWindowThread_) QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    // The pointer belongs to the window's thread: work on another thread has none to change.
    const bool onWindowThread_ = QThread::currentThread() == qApp->thread();
};
