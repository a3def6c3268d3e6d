#pragma once

#include <functional>

class Dialogs;
class StatusReport;

// Runs one handler of the window. An error of the database layer that reaches it stops the
// handler and is shown once, with its number and description; the status text is cleared.
// Answers whether the handler ran to its end.
bool RunHandler(Dialogs& dialogs, StatusReport& status, const std::function<void()>& handler);
