#include "KeyLockPanels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>

namespace {

struct LockState {
    bool caps = false;
    bool num = false;
};

LockState QueryLocks();

}  // namespace

KeyLockPanels::KeyLockPanels(QLabel& caps, QLabel& num, QObject* parent)
    : QObject(parent), caps_(caps), num_(num) {
    QCoreApplication::instance()->installEventFilter(this);
    Update();
}

// The lock states change with keys and while the program is in the background.
bool KeyLockPanels::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::ApplicationStateChange:
            Update();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyLockPanels::Update() {
    const LockState locks = QueryLocks();
    caps_.setEnabled(locks.caps);
    num_.setEnabled(locks.num);
}

// The X headers define names like KeyRelease as macros: they come last.
#ifdef TF_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace {

LockState QueryLocks() {
#ifdef TF_HAVE_X11
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->display()) {
        XkbStateRec state{};
        if (XkbGetState(x11->display(), XkbUseCoreKbd, &state) == Success)
            return {(state.locked_mods & LockMask) != 0, (state.locked_mods & Mod2Mask) != 0};
    }
#endif
    return {};
}

}  // namespace
