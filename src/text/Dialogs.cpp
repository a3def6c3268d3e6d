/*
 * Keeps a plain pointer without owning it; nothing here deletes it.
 */
#include "Dialogs.h"

namespace {
Dialogs* sink = nullptr;
}

void SetMessageSink(Dialogs* dialogs) {
    sink = dialogs;
}
Dialogs* MessageSink() {
    return sink;
}
