#pragma once

#include <QString>

// Where status texts are shown: the first panel of the window's status bar.
class StatusPanel {
  public:
    virtual ~StatusPanel() = default;
    // Shows the text and paints it at once, without handling any input meanwhile.
    virtual void ShowNow(const QString& text) = 0;
    // Work is under way (true) or over (false); calls nest, the outermost end counts. A panel
    // without a pointer (a batch run) shows nothing of it.
    virtual void ShowBusy(bool busy) { (void)busy; }
};

// The status seam of the logic: the status text of long operations, and whether work is
// under way. Showing the text already shown does nothing, so the
// window is not repainted needlessly.
class StatusReport {
  public:
    explicit StatusReport(StatusPanel& panel) : panel_(panel) {}

    void ReportStatus(const QString& text);
    const QString& Text() const { return text_; }

    // Work under way for as long as it lives, on every path, errors included: the window shows
    // its busy pointer.
    class Working {
      public:
        explicit Working(StatusReport& report) : panel_(report.panel_) { panel_.ShowBusy(true); }
        ~Working() { panel_.ShowBusy(false); }
        Working(const Working&) = delete;
        Working& operator=(const Working&) = delete;

      private:
        StatusPanel& panel_;
    };

  private:
    StatusPanel& panel_;
    QString text_;
};

namespace StatusText {
inline const QString RosterQuery = QStringLiteral("查詢中...請稍待...");
inline const QString FeeQuery = QStringLiteral("查詢中...請稍待...    ");
}  // namespace StatusText
