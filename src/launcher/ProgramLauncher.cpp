#include "ProgramLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Swallows what the person does while a sibling runs; painting and timers go on.
class InputBlocker : public QObject {
  public:
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Close:
                event->ignore();  // the window stays
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
                return true;
            default:
                return false;
        }
    }
};

// The program's own path first, then the tokens, in the local 8-bit encoding.
std::vector<QByteArray> ArgumentVector(const QString& programPath, const QString& arguments) {
    std::vector<QByteArray> words{QFile::encodeName(programPath)};
    if (!arguments.isEmpty())
        for (const QString& token : arguments.split(u' ')) words.push_back(token.toLocal8Bit());
    return words;
}

// The caller's environment with the given NAME=value entries put in place of their names.
std::vector<QByteArray> EnvironmentVector(const QStringList& extra) {
    std::vector<QByteArray> entries;
    QList<QByteArray> names;
    for (const QString& entry : extra) {
        entries.push_back(entry.toLocal8Bit());
        names.append(entries.back().left(entries.back().indexOf('=') + 1));
    }
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!names.contains(entry.left(entry.indexOf('=') + 1))) entries.push_back(entry);
    }
    return entries;
}

std::vector<char*> Pointers(std::vector<QByteArray>& texts) {
    std::vector<char*> pointers;
    for (QByteArray& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Waits for the child's end on a thread of its own while the event loop runs here; the wait
// reaps the child, so no zombie is left and an exit status of 259 is an end like any other.
void WaitForEnd(pid_t child) {
    const InputBlocker blocker;
    QEventLoop loop;
    std::thread waiter([child, &loop] {
        int status = 0;
        while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    waiter.join();
}

}  // namespace

bool RunAndWait(const QString& programPath, const QString& arguments,
                const QStringList& environment) {
    std::vector<QByteArray> words = ArgumentVector(programPath, arguments);
    std::vector<QByteArray> variables = EnvironmentVector(environment);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(variables);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), envp.data());
    if (error != 0) {
        std::fprintf(stderr, "%s: cannot start %s: %s\n",
                     qPrintable(QCoreApplication::applicationName()), argv.front(),
                     std::strerror(error));
        return false;
    }
    WaitForEnd(child);
    return true;
}
