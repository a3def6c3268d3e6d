#include "RuntimeFolder.h"

#include <QDir>
#include <QTemporaryDir>

void ProvideRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    // mkdtemp makes it 0700 and owned by the user, as Qt requires of a runtime folder.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tf-runtime-XXXXXX"));
    if (folder.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
}
