#pragma once

// Qt keeps sockets and locks in the session's runtime folder (XDG_RUNTIME_DIR) and warns on
// every start when there is none, as on a machine reached without a desktop session: a
// warning the clerk can do nothing about. Without the variable this gives the program a
// private folder of its own (mode 0700, removed when the program ends), which the programs
// it starts inherit. Called first in main, before the application object exists.
void ProvideRuntimeFolder();
