#pragma once

#include <QString>
#include <QStringList>

class CommandWindow;
class FeeDeletion;
class FeeLines;
class FeeSaving;
class LineCommands;
struct RunContext;
struct ScreenContext;

// Every menu item, toolbar button and key of the window, and what each runs: saving, deleting,
// the line commands, leaving the window, the hand-over to the printing, payment and class
// overview programs, the help document.
class ScreenCommands {
  public:
    ScreenCommands(RunContext& run, ScreenContext& context, FeeLines& feeLines, LineCommands& lines,
                   FeeSaving& saving, FeeDeletion& deletion, CommandWindow& window)
        : run_(run),
          context_(context),
          feeLines_(feeLines),
          lines_(lines),
          saving_(saving),
          deletion_(deletion),
          window_(window) {}

    // A button of Toolbar1 or Toolbar2 by its key; a menu item by its control name.
    void ToolbarCommands(const QString& key);
    void Toolbar2Commands(const QString& key);
    void MenuCommands(const QString& item);

    // Answers whether the program ends: it stays when a save the person asked for did not
    // complete.
    bool ExitScreen();
    void PrintCommand();
    void PaymentEntryCommand();
    void ClassViewCommand();
    void OpenHelpDocument();

  private:
    QString Tokens() const;
    void ReadStudentAgain();
    void RunSibling(const QString& program, const QString& arguments,
                    const QStringList& environment = {});

    RunContext& run_;
    ScreenContext& context_;
    FeeLines& feeLines_;
    LineCommands& lines_;
    FeeSaving& saving_;
    FeeDeletion& deletion_;
    CommandWindow& window_;
};
