#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>

class Dialogs;
struct RunContext;

// Exit statuses of the batch form beyond those of start-up (2 to 4). A database that fails
// while students are written ends it with start-up's status for a database out of reach (3).
enum ClassViewBatchStatus { ClassViewDone = 0, SomeSkipped = 5, ClassViewRefused = 6 };

// Whether the arguments after the program's name ask for the batch form: an option ("--...")
// after the four words.
bool IsClassViewBatch(const QStringList& arguments);

// The batch form, after the four tokens:
//   --month 115/12 --class <class key> (--copy-previous | --owed-csv <file>)
//   [--student <number>]... [--preview]
// --copy-previous writes (with --preview only prints) what 複製上月費用 would, one line per
// student on standard output; --owed-csv writes the owed list. Messages go to the person.
int RunClassViewBatch(RunContext& run, Dialogs& person, const QStringList& options,
                      const std::function<QDateTime()>& now = &QDateTime::currentDateTime);
