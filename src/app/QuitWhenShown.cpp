#include "QuitWhenShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {

// The process's peak resident set so far; its resource usage would also count the memory of
// the process it was started from, before the exec.
long long PeakKibibytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Sees the window's first expose; the widgets paint and flush while it is delivered, so the
// report is queued behind it.
class FirstExpose final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &FirstExpose::Report, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void Report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("shown %lld %lld\n",
                    static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec,
                    PeakKibibytes());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }
};

}  // namespace

void QuitWhenShown(QWidget& window) {
    if (qEnvironmentVariable("TF_QUIT_WHEN_SHOWN") != u"1") return;
    window.winId();  // the native window, whose expose is watched
    window.windowHandle()->installEventFilter(new FirstExpose(&window));
}
