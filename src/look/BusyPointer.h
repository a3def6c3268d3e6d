#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass for as long as a handler loads. Nested handlers stack: the normal pointer
// returns when the outermost one ends, on every path, errors included.
class BusyPointer {
  public:
    BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
