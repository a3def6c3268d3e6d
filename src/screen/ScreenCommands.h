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

    // One of the commands below, as a button of either toolbar, a menu item or F1 runs it. None
    // of them takes the focus from the fee grid, so the cell being typed is still open: it is
    // committed first, and what it holds belongs to the command. A button without a command
    // (查詢, 範例) only commits.
    using Command = void (ScreenCommands::*)();
    void ToolbarCommands(Command command);

    // 首頁, 離開, 回前頁: the window is left unless a save the person asked for did not complete.
    void Leave();
    void Save();
    void DeleteFees();
    // 新增行 and 刪行 mark the screen changed also when the line command changes nothing.
    void AddLine();
    void DeleteLine();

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
