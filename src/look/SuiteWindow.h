#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>

#include "BusyPointer.h"
#include "StatusReport.h"
#include "layout/FormResizer.h"

class Dialogs;
class QLabel;
class QToolBar;

// A window of the suite: its client area in the suite's look, the status text in the first
// panel of its status bar, proportional resizing, and the one way a handler of the person's
// action runs.
class SuiteWindow : public QMainWindow, private StatusPanel {
    Q_OBJECT
  public:
    // `name` is the window's object name; its client area is named `name` + "_client".
    SuiteWindow(Dialogs& dialogs, const QString& name, const QString& title,
                QWidget* parent = nullptr);

  protected:
    // The client area, on which the controls are placed by hand.
    QWidget& Form() const { return *form_; }
    QLabel& StatusText() const { return *statusText_; }

    // From here on the window keeps its controls in proportion to its size, never laid out
    // below the size it has now; `toolbar1` and `toolbar2` are re-fitted to its width.
    void SetUpResizing(QToolBar* toolbar1 = nullptr, QToolBar* toolbar2 = nullptr);

    // Every handler of a person's action: it runs to its end, and no other handler starts
    // meanwhile; an error of the database layer stops it and is shown once; then the window
    // shows the state. Answers whether the handler ran to its end (false also when another
    // was running).
    bool Handle(const std::function<void()>& handler);
    bool Running() const { return running_; }

    // The handler itself, inside the error handling: by default with the hourglass.
    virtual void Run(const std::function<void()>& handler);
    // Shows the state in the controls, after each handler.
    virtual void ShowState() = 0;
    // Paints what a status text needs at once, before the work it tells of; by default the
    // status panel alone.
    virtual void PaintStatus();

    void resizeEvent(QResizeEvent* event) override;

    Dialogs& dialogs_;
    StatusReport status_;

  private:
    void ShowNow(const QString& text) override;
    // The busy pointer while the logic says it works (StatusReport::Working), nested.
    void ShowBusy(bool busy) override;

    QWidget* form_;
    QLabel* statusText_;
    std::optional<FormResizer> resizer_;
    std::optional<BusyPointer> busy_;
    int busyDepth_ = 0;
    bool running_ = false;
};
