#pragma once

#include <QDate>
#include <QStringList>

class Dialogs;
class StatusReport;
struct RunContext;

// Exit statuses of the batch form beyond those of start-up.
enum NoticeBatchStatus { NoticesWritten = 0, SomeLeftOut = 5, NoticesRefused = 6 };

// Whether the arguments after the program's name ask for the batch form: an option ("--...")
// after the four words, so that options without --pdf are refused rather than ignored.
bool IsNoticeBatch(const QStringList& arguments);

// The batch form: `--month 115/12 --class <class key or number> [--student <number>]
// --pdf <file>`
// after the four tokens. Writes the class's notices to the file without a window; the
// person is told of refusals and of student months left out.
int RunNoticeBatch(RunContext& run, Dialogs& person, const QStringList& options,
                   const QDate& today);
