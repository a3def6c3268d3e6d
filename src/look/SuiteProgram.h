#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include "startup/RunContext.h"
#include "text/Dialogs.h"

class QApplication;

// What every program of the suite does before its window shows: it is named by its program
// code, shows Qt's own texts (the standard buttons 確定, 是, 否) in Traditional Chinese,
// speaks to the person through `person` (message boxes, or the console of a batch run), and
// runs the start-up sequence with the right for its own code.
class SuiteProgram {
  public:
    SuiteProgram(QApplication& app, const QString& programId, Dialogs& person);

    // 0 when the window may load, otherwise the exit status to end with.
    int StartUp();

    RunContext& Run() { return run_; }
    // The command-line arguments after the program's own name.
    QStringList Arguments() const;

  private:
    QApplication& app_;
    QString programId_;
    Dialogs& person_;
    QTranslator qtTexts_;
    RunContext run_;
};
