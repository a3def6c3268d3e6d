/*
 * Builds the notice window and carries out its preview, print and PDF commands. The combo boxes
 * only pass an index to selection_, and ShowState fills them again from it, so the selection is
 * the one place that holds the choice. Each command first gets its notices through ChosenNotices,
 * which loads them afresh, and opens its own dialog only when there is something to print.
 * PaintNotices does the drawing for all three outputs.
 */
#include "frmTF40140.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "NoticeLoader.h"
#include "NoticePainter.h"
#include "NoticePdf.h"
#include "look/FormControls.h"
#include "startup/RunContext.h"
#include "text/Dialogs.h"

namespace {

// The label starts at 240 and is 900 wide, so it ends at 1140, just where the box begins.
QComboBox* Choice(QWidget* form, const QString& label, const char* name, int top, int width) {
    RedLabel(form, "", label, 240, top + 45, 900, 270);
    return Combo(form, name, 1140, top, width);
}

// Buttons are 1400 wide and the constructor places them 1500 apart, which leaves a gap of 100
// between neighbours.
QPushButton* Button(QWidget* form, const QString& caption, const char* name, int left) {
    return Command(form, caption, name, left, 2280, 1400, 510);
}

}  // namespace

frmTF40140::frmTF40140(RunContext& run, Dialogs& dialogs, Clock today, FileChooser chooseFile,
                       QWidget* parent)
    : SuiteWindow(dialogs, QStringLiteral("frmTF40140"), QStringLiteral("學生繳費通知單列印"),
                  parent),
      run_(run),
      today_(std::move(today)),
      chooseFile_(std::move(chooseFile)),
      selection_(run.Db(), run.BranchCode) {
    QWidget* form = &Form();
    cboFEE_YM_ = Choice(form, "年月：", "cboFEE_YM", 260, 2000);
    cboCLASS_ = Choice(form, "班級：", "cboCLASS", 740, 5100);
    cboSTUDENT_ = Choice(form, "學生：", "cboSTUDENT", 1220, 3000);
    auto* note =
        Label(form, "lblNOTE",
              QStringLiteral("每張通知單最多印 %1 筆費用，超過的學生不列印。").arg(MaxNoticeLines),
              240, 1740, 6000, 300);
    note->setStyleSheet(QStringLiteral("color: #0000c0;"));
    connect(Button(form, "預覽列印", "cmdPREVIEW", 240), &QPushButton::clicked, this,
            &frmTF40140::Preview);
    connect(Button(form, "列印", "cmdPRINT", 1740), &QPushButton::clicked, this,
            &frmTF40140::Print);
    connect(Button(form, "存成PDF", "cmdPDF", 3240), &QPushButton::clicked, this,
            &frmTF40140::SavePdf);
    connect(Button(form, "離開", "cmdEXIT", 4740), &QPushButton::clicked, this, &QWidget::close);

    resize(Px(6600), Px(3100) + Px(330));

    // QComboBox sends activated only for a choice made by the person, not when the program sets
    // the index. Refilling the boxes in ShowState therefore does not come back here as a new
    // choice.
    connect(cboFEE_YM_, &QComboBox::activated, this,
            [this](int index) { Handle([this, index] { selection_.ChooseMonth(index); }); });
    connect(cboCLASS_, &QComboBox::activated, this, &frmTF40140::ChooseClass);
    connect(cboSTUDENT_, &QComboBox::activated, this, &frmTF40140::ChooseStudent);
}

void frmTF40140::Load() {
    Handle([this] {
        FormResizer::CenterForm(*this);
        SetUpResizing();
        selection_.Load(today_());
    });
}

void frmTF40140::PreviewMonthAndClass(const QString& shownMonth, const QString& classKey) {
    // Stays false unless the selection reports that it took both month and class, so a choice that
    // was not completed opens no preview. Preview runs after this Handle call has ended because it
    // makes its own.
    bool chosen = false;
    Handle([&] { chosen = selection_.ChooseMonthAndClass(shownMonth, classKey); });
    if (chosen) Preview();
}

void frmTF40140::ChooseClass(int index) {
    Handle([this, index] { selection_.ChooseClass(index); });
}

void frmTF40140::ChooseStudent(int index) {
    selection_.ChooseStudent(index);
}

void frmTF40140::ShowState() {
    ShowChoices(*cboFEE_YM_, selection_.Months(), selection_.MonthIndex());
    ShowChoices(*cboCLASS_, selection_.ClassEntries(), selection_.ClassIndex());
    ShowChoices(*cboSTUDENT_, selection_.StudentEntries(), selection_.StudentIndex());
}

std::optional<NoticeSet> frmTF40140::ChosenNotices() {
    std::optional<NoticeSet> chosen;
    Handle([&] {
        NoticeSet set;
        // The set is handed over only once LoadChosen has answered true; in every other case the
        // optional stays empty and the calling command returns without opening a dialog.
        if (LoadChosen(set)) chosen = std::move(set);
    });
    return chosen;
}

bool frmTF40140::LoadChosen(NoticeSet& set) {
    const ClassEntry chosen = selection_.ChosenClass();
    const NoticeRequest request{chosen.key, chosen.name, selection_.ChosenMonth(),
                                selection_.ChosenStudent().studNo};
    // Tested before the load, so that without a class the database is not asked for notices.
    if (request.classKey.isEmpty()) {
        dialogs_.Show(QStringLiteral("請先選擇班級"), QStringLiteral("檢查"), MsgIcon::Information);
        return false;
    }
    set = LoadNotices(run_.Db(), run_.BranchCode, status_, request);
    status_.ReportStatus(QString());
    // Students left out do not stop the others. With 20 notices and 2 left out the warning is
    // shown and the 20 go on; with none and 2 left out the warning is the only message; with none
    // of either the person is told that there is nothing to print.
    if (!set.leftOut.isEmpty())
        dialogs_.Show(LeftOutMessage(set), QStringLiteral("注意"), MsgIcon::Warning);
    if (!set.notices.isEmpty()) return true;
    if (set.leftOut.isEmpty())
        dialogs_.Show(
            QStringLiteral("%1 於 %2 沒有可列印的繳費通知單").arg(request.classKey, set.feeMonth),
            QStringLiteral("檢查"), MsgIcon::Information);
    return false;
}

void frmTF40140::Paint(QPrinter& printer, const NoticeSet& set) {
    // Asks the clock at each painting, so a window left open past midnight prints the new day.
    PaintNotices(printer, set, today_());
}

void frmTF40140::Preview() {
    const std::optional<NoticeSet> set = ChosenNotices();
    if (!set) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("NoticePreview"));
    preview.setWindowTitle(QStringLiteral("預覽列印 - %1 %2").arg(set->classKey, set->feeMonth));
    // The preview can ask for its pages more than once, for instance after a change of paper. Each
    // time they are drawn from the set already loaded, which the lambda may hold by reference
    // because exec() returns before `set` goes out of scope.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &set](QPrinter* target) { Paint(*target, *set); });
    preview.exec();
}

void frmTF40140::Print() {
    const std::optional<NoticeSet> set = ChosenNotices();
    if (!set) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("NoticePrint"));
    if (dialog.exec() == QDialog::Accepted) Paint(printer, *set);
}

void frmTF40140::SavePdf() {
    const std::optional<NoticeSet> set = ChosenNotices();
    if (!set) return;
    // The slash of the fee month would be read as a folder separator in a file name, so 113/05
    // becomes 11305.
    const QString suggested = QStringLiteral("繳費通知單_%1_%2.pdf")
                                  .arg(set->classKey, QString(set->feeMonth).remove(u'/'));
    // A chooser given to the constructor takes the place of the file dialog. From both an empty
    // path means cancelled, and the command then ends without a message.
    const QString path =
        chooseFile_ ? chooseFile_(suggested)
                    : QFileDialog::getSaveFileName(this, QStringLiteral("存成PDF"), suggested,
                                                   QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    if (!WriteNoticePdf(path, *set, today_())) {
        dialogs_.Show(QStringLiteral("無法寫入檔案 %1").arg(path), QStringLiteral("檢查"),
                      MsgIcon::Error);
        return;
    }
    status_.ReportStatus(
        QStringLiteral("已存成 %1 份繳費通知單：%2").arg(set->notices.size()).arg(path));
}
