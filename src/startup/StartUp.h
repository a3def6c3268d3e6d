#pragma once

#include <QString>
#include <QStringList>

#include "RunContext.h"

class Dialogs;

// The argument text of the command line: the arguments joined by single spaces.
QString ArgumentText(const QStringList& arguments);

void ParseCommandLine(RunContext& context, const QString& argumentText);
bool ConnectDatabase(RunContext& context, const QString& programDir, Dialogs& dialogs);
int CheckProgramRight(RunContext& context, const QString& programId, Dialogs& dialogs);

// The whole sequence for the program programId ("TF40110", "TF40120", "TF40140"). Answers 0
// when the window may load, otherwise the exit status.
int RunStartUp(RunContext& context, const QString& programId, const QString& argumentText,
               const QString& programDir, Dialogs& dialogs);

// Exit statuses of a failed start-up.
enum StartUpStatus { StartedUp = 0, NoUser = 2, NotConnected = 3, NoRight = 4 };
