#pragma once

#include <QString>

// Where status texts are shown: the first panel of the window's status bar.
class StatusPanel {
  public:
    virtual ~StatusPanel() = default;
    // Shows the text and paints it at once, without handling any input meanwhile.
    virtual void ShowNow(const QString& text) = 0;
};

// The status text of long operations. Showing the text already shown does nothing, so the
// window is not repainted needlessly.
class StatusReport {
  public:
    explicit StatusReport(StatusPanel& panel) : panel_(panel) {}

    void ReportStatus(const QString& text);
    const QString& Text() const { return text_; }

  private:
    StatusPanel& panel_;
    QString text_;
};

namespace StatusText {
inline const QString RosterQuery = QStringLiteral("查詢中...請稍待...");
inline const QString FeeQuery = QStringLiteral("查詢中...請稍待...    ");
}  // namespace StatusText
