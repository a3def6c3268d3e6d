/*
 * Runs the window's handlers one at a time. Handle gives the handler to RunHandler, which calls
 * Run inside its error handling, and ShowState follows whether the handler completed or a database
 * error stopped it.
 */
#include "SuiteWindow.h"

#include <QLabel>
#include <QScopedValueRollback>

#include "FormControls.h"
#include "FormLook.h"
#include "HandlerRun.h"

SuiteWindow::SuiteWindow(Dialogs& dialogs, const QString& name, const QString& title,
                         QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      status_(*this),
      form_(BuildSuiteForm(*this, name + QStringLiteral("_client"))),
      statusText_(BuildStatusBar(*this)) {
    setObjectName(name);
    setWindowTitle(title);
}

void SuiteWindow::SetUpResizing(QToolBar* toolbar1, QToolBar* toolbar2) {
    resizer_.emplace(*this, toolbar1, toolbar2);
    resizer_->InitFormResize();
}

bool SuiteWindow::Handle(const std::function<void()>& handler) {
    // A message box opened by a handler runs its own event loop, so another action can arrive here
    // meanwhile; it is dropped, not queued.
    if (running_) return false;
    bool completed = false;
    {
        const QScopedValueRollback running(running_, true);
        completed = RunHandler(dialogs_, status_, [&] { Run(handler); });
    }
    ShowState();
    return completed;
}

void SuiteWindow::Run(const std::function<void()>& handler) {
    BusyPointer busy;
    handler();
}

void SuiteWindow::ShowNow(const QString& text) {
    statusText_->setText(text);
    PaintStatus();
}

void SuiteWindow::ShowBusy(bool busy) {
    // Two nested pieces of work take the depth through 1, 2, 1, 0: the pointer is made at the
    // first step and removed at the last.
    if (busy && busyDepth_++ == 0) busy_.emplace();
    if (!busy && --busyDepth_ == 0) busy_.reset();
}

void SuiteWindow::PaintStatus() {
    statusText_->repaint();
}

void SuiteWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (resizer_) resizer_->ResizeFormControls();
}
