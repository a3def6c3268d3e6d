#pragma once

#include <QString>

class Dialogs;
class Gateway;
class StatusReport;
struct ScreenState;

// What every part of the screen's logic works with: the database, the run's branch, the
// person, the status bar and the window's state.
struct ScreenContext {
    Gateway& db;
    QString branch;
    Dialogs& dialogs;
    StatusReport& status;
    ScreenState& state;
};
