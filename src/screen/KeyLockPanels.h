#pragma once

#include <QObject>

class QLabel;

// The status bar panels of the CAPS and NUM key states: shown dark while the lock is on,
// greyed while it is off. Where the windowing system does not tell, they stay greyed.
class KeyLockPanels : public QObject {
    Q_OBJECT
  public:
    KeyLockPanels(QLabel& caps, QLabel& num, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Update();

    QLabel& caps_;
    QLabel& num_;
};
