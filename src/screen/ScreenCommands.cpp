#include "ScreenCommands.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "CommandWindow.h"
#include "FeeDeletion.h"
#include "FeeLines.h"
#include "FeeSaving.h"
#include "LineCommands.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "helpdoc/HelpDocument.h"
#include "launcher/ProgramLauncher.h"
#include "startup/ProgramHandOver.h"
#include "startup/RunContext.h"
#include "text/Dialogs.h"

void ScreenCommands::ToolbarCommands(Command command) {
    window_.CommitGridEdit();
    if (command) (this->*command)();
}

void ScreenCommands::Leave() {
    ExitScreen();
}

void ScreenCommands::Save() {
    saving_.SaveStudentFees();
}

void ScreenCommands::DeleteFees() {
    deletion_.DeleteStudentFees();
}

void ScreenCommands::AddLine() {
    context_.state.Changed = 1;
    lines_.AddLine(window_.CurrentFeeRow());
}

void ScreenCommands::DeleteLine() {
    context_.state.Changed = 1;
    lines_.DeleteLine(window_.CurrentFeeRow());
}

bool ScreenCommands::ExitScreen() {
    if (!saving_.AskSaveChanges()) return false;
    if (run_.ConnectionMode == Gateway::DirectMode && run_.Connection) run_.Connection->Close();
    window_.EndProgram();
    return true;
}

void ScreenCommands::PrintCommand() {
    window_.HideWindow();
    RunSibling(QStringLiteral("TF40140"), Tokens(),
               {PrintFeeMonthVariable + (u'=' + context_.state.txtFEE_YM),
                PrintClassVariable + (u'=' + context_.state.txtCLASS_NO)});
    window_.ShowWindow();
}

// Payments entered there show at once: the student's lines and received sums are read again.
void ScreenCommands::PaymentEntryCommand() {
    window_.CommitGridEdit();
    if (!saving_.AskSaveChanges()) return;
    if (context_.state.txtSTUD_NO.isEmpty()) return;
    RunSibling(QStringLiteral("TF40120"), Tokens() + u' ' + context_.state.txtSTUD_NO);
    ReadStudentAgain();
}

// The overview writes whole classes' months and opens fee screens of its own, so what it
// starts from is what is stored, and what this screen shows afterwards is read again.
void ScreenCommands::ClassViewCommand() {
    if (!saving_.AskSaveChanges()) return;
    window_.HideWindow();
    RunSibling(QStringLiteral("TF40130"), Tokens(),
               {ClassViewFeeMonthVariable + (u'=' + context_.state.txtFEE_YM),
                ClassViewClassVariable + (u'=' + context_.state.txtCLASS_NO)});
    window_.ShowWindow();
    ReadStudentAgain();
}

void ScreenCommands::ReadStudentAgain() {
    feeLines_.LoadFeeLines();
    feeLines_.ComputeTotals();
}

// The desktop opens the document with the program it has for it, without the screen waiting.
void ScreenCommands::OpenHelpDocument() {
    const QString path =
        QDir::cleanPath(run_.AppDir + QStringLiteral("../說明/")) + u'/' + HelpDocumentName();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        context_.dialogs.Show(QStringLiteral("找不到說明文件：\r\n") + shown,
                              QStringLiteral("注意"), MsgIcon::Information);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        context_.dialogs.Show(QStringLiteral("無法開啟說明文件：\r\n") + shown +
                                  QStringLiteral("\r\n\r\n請確認這部電腦有可開啟 .doc "
                                                 "文件的文書處理程式。"),
                              QStringLiteral("注意"), MsgIcon::Information);
}

// The tokens the screen itself was started with, in their order.
QString ScreenCommands::Tokens() const {
    return QStringList{run_.UserId, run_.CmdToken2, run_.BranchCode, run_.CmdToken4}.join(u' ');
}

// A sibling that cannot start is not reported to the person: the launcher names it on
// standard error, and the command goes on as after the sibling's end.
void ScreenCommands::RunSibling(const QString& program, const QString& arguments,
                                const QStringList& environment) {
    RunAndWait(run_.AppDir + QStringLiteral("../EXEFILE/") + program, arguments, environment);
}
