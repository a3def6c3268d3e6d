/*
 * Lays out the class overview form and connects its controls to a ClassView, which holds the
 * chosen month, roll, class and rows. Choices go through Handle to the view's selection, and
 * ShowState copies the view's state back into the controls. Filling and opening a student run
 * through RunHandler and refresh the form themselves. The dialogs for picking, confirming and
 * choosing a file can each be replaced by a function in `choosers_`; an empty one means the real
 * dialog.
 */
#include "frmTF40130.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

#include "FeePickDialog.h"
#include "FillPreviewDialog.h"
#include "PickableKinds.h"
#include "StudentGridView.h"
#include "look/FormControls.h"
#include "look/HandlerRun.h"
#include "startup/RunContext.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// Only `left` varies: the buttons in the constructor stand 1900 apart and are 1800 wide, which
// leaves a gap of 100.
QPushButton* Button(QWidget* form, const QString& caption, const char* name, int left) {
    return Command(form, caption, name, left, 660, 1800, 420);
}

QString TotalsText(const QList<StudentRow>& rows) {
    const MonthFigures totals = ClassTotals(rows);
    QStringList parts{QStringLiteral("合計 %1 位學生").arg(rows.size())};
    // Headings and figures come from the grid model, so the totals are worded and formatted like
    // the columns above them.
    for (int column :
         {ClassGridModel::Lines, ClassGridModel::Way1, ClassGridModel::Way2, ClassGridModel::Way3,
          ClassGridModel::Receivable, ClassGridModel::Received, ClassGridModel::Open})
        parts.append(ClassGridModel::Heading(column) + QStringLiteral("：") +
                     ClassGridModel::Text(totals, column));
    return parts.join(QStringLiteral("　"));
}

}  // namespace

frmTF40130::frmTF40130(RunContext& run, Dialogs& dialogs, ClassView::Clock now, Choosers choosers,
                       QWidget* parent)
    : SuiteWindow(dialogs, QStringLiteral("frmTF40130"), QStringLiteral("班級收費總覽"), parent),
      run_(run),
      choosers_(std::move(choosers)),
      view_(run, dialogs, status_, std::move(now)) {
    QWidget* form = &Form();
    RedLabel(form, "", "年月：", 240, 200, 700, 300);
    cboFEE_YM_ = Combo(form, "cboFEE_YM", 900, 160, 1500);
    cboFEE_YM_->setEditable(true);
    // A month outside the list may be typed, but it is not added, so the entries keep matching the
    // selection's months by index.
    cboFEE_YM_->setInsertPolicy(QComboBox::NoInsert);
    optON_DUTY_ =
        Place(new QRadioButton(QStringLiteral("在籍"), form), "optON_DUTY", 2600, 180, 900, 300);
    optOFF_DUTY_ = Place(new QRadioButton(QStringLiteral("未在籍"), form), "optOFF_DUTY", 3500, 180,
                         1100, 300);
    optON_DUTY_->setChecked(true);
    RedLabel(form, "", "班級：", 4800, 200, 700, 300);
    cboCLASS_ = Combo(form, "cboCLASS", 5500, 160, 5000);

    connect(Button(form, "複製上月費用", "cmdCOPY", 240), &QPushButton::clicked, this,
            &frmTF40130::CopyPrevious);
    connect(Button(form, "套用費用", "cmdAPPLY", 2140), &QPushButton::clicked, this,
            &frmTF40130::ApplyFees);
    connect(Button(form, "匯出CSV", "cmdCSV", 4040), &QPushButton::clicked, this,
            &frmTF40130::ExportCsv);
    connect(Button(form, "未繳名單PDF", "cmdPDF", 5940), &QPushButton::clicked, this,
            &frmTF40130::ExportPdf);
    connect(Button(form, "離開", "cmdEXIT", 7840), &QPushButton::clicked, this, &QWidget::close);

    grdSTUDENTS_ = Place(new StudentGridView(form), "grdSTUDENTS", 240, 1200, 11600, 5200);
    // The model must be set before the column widths and before the selection is connected below,
    // because setModel replaces the selection model.
    grdSTUDENTS_->setModel(&grid_);
    grdSTUDENTS_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // One width per grid column. The loop runs to ColumnCount, so a new column needs an entry here
    // as well.
    const int widths[] = {1000, 1200, 900, 1050, 1050, 1050, 1050, 1050, 1050, 800, 800};
    for (int column = 0; column < ClassGridModel::ColumnCount; ++column)
        grdSTUDENTS_->setColumnWidth(column, Px(widths[column]));
    lblCHOSEN_ = Place(new QLabel(form), "lblCHOSEN", 240, 6450, 11600, 300);
    lblTOTAL_ = Place(new QLabel(form), "lblTOTAL", 240, 6750, 11600, 540);
    lblTOTAL_->setWordWrap(true);
    lblTOTAL_->setStyleSheet(QStringLiteral("color: #0000c0;"));

    resize(Px(12100), Px(7400) + Px(330));

    // `activated` and `clicked` come only from the person's own action, not from setting an index
    // or a checked state in code, so refreshing the controls does not start these handlers again.
    connect(cboFEE_YM_, &QComboBox::activated, this, [this](int index) {
        Handle([this, index] { view_.Selection().ChooseMonth(cboFEE_YM_->itemText(index)); });
    });
    connect(cboFEE_YM_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = cboFEE_YM_->currentText().trimmed();
        // Pressing Enter on the month already chosen does nothing.
        if (typed != view_.Selection().ChosenMonth())
            Handle([this, typed] { view_.Selection().ChooseMonth(typed); });
    });
    connect(optON_DUTY_, &QRadioButton::clicked, this,
            [this] { Handle([this] { view_.Selection().ChooseOnRoll(true); }); });
    connect(optOFF_DUTY_, &QRadioButton::clicked, this,
            [this] { Handle([this] { view_.Selection().ChooseOnRoll(false); }); });
    connect(cboCLASS_, &QComboBox::activated, this,
            [this](int index) { Handle([this, index] { view_.Selection().ChooseClass(index); }); });
    connect(grdSTUDENTS_, &StudentGridView::StudentOpened, this, &frmTF40130::OpenStudent);
    connect(grdSTUDENTS_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // With no student selected a fill applies to the whole class, which the label says so that
        // an empty selection is not mistaken for nothing to do.
        const qsizetype chosen = ChosenStudents().size();
        lblCHOSEN_->setText(chosen == 0 ? QStringLiteral("未選學生：複製與套用對全班學生")
                                        : QStringLiteral("已選 %1 位學生").arg(chosen));
    });
}

void frmTF40130::Load() {
    Handle([this] {
        FormResizer::CenterForm(*this);
        SetUpResizing();
        view_.Load();
    });
}

void frmTF40130::OpenOn(const QString& shownMonth, const QString& classKey) {
    Handle([&] { view_.Selection().ChooseMonthAndClass(shownMonth, classKey); });
}

void frmTF40130::Run(const std::function<void()>& handler) {
    // The grid is read after the handler, within the same run, so the choice handlers need not
    // load it themselves. A handler that throws leaves the grid unread.
    SuiteWindow::Run([&] {
        handler();
        view_.ReadGrid();
    });
}

void frmTF40130::ShowState() {
    const ClassSelection& selection = view_.Selection();
    ShowChoices(*cboFEE_YM_, selection.Months(), selection.MonthIndex());
    // Set after the list, because a typed month may have no entry in it and must still be shown.
    cboFEE_YM_->setEditText(selection.ChosenMonth());
    optON_DUTY_->setChecked(selection.OnRoll());
    optOFF_DUTY_->setChecked(!selection.OnRoll());
    ShowChoices(*cboCLASS_, selection.ClassEntries(), selection.ClassIndex());
    grid_.SetRows(view_.Rows());
    lblTOTAL_->setText(TotalsText(view_.Rows()));
    // Set directly, because a model reset clears the selection without sending selectionChanged.
    lblCHOSEN_->setText(QStringLiteral("未選學生：複製與套用對全班學生"));
}

QStringList frmTF40130::ChosenStudents() const {
    QStringList students;
    // Row numbers refer to the grid's present order, so they are turned into student numbers,
    // which still hold after sorting or reading again.
    for (const QModelIndex& index : grdSTUDENTS_->selectionModel()->selectedRows())
        students.append(grid_.Rows().at(index.row()).studNo);
    return students;
}

// Runs a fill from either source through preview, progress and report. The view calls `confirm`
// for the preview, `start` with the total, and `step` after each student.
void frmTF40130::Fill(const FillSource& source) {
    const QStringList students = ChosenStudents();
    std::unique_ptr<QProgressDialog> progress;
    // The progress window is made only when `start` is called, so it does not cover the preview.
    // `start` has to come before `step`, which uses the pointer unchecked.
    auto start = [this, &progress](int total) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("寫入中...請稍待..."),
                                                     QStringLiteral("取消"), 0, total, this);
        progress->setObjectName(QStringLiteral("FillProgress"));
        progress->setWindowModality(Qt::WindowModal);
        // By default the window waits a few seconds before it appears; zero shows it at once.
        progress->setMinimumDuration(0);
        progress->setValue(0);
    };
    auto step = [&progress](int done) {
        // For a modal progress dialog, setValue also processes waiting events, so a click on
        // cancel is seen by the next line.
        progress->setValue(done);
        return !progress->wasCanceled();
    };
    ClassView::Confirm confirm = choosers_.confirm
                                     ? choosers_.confirm
                                     : [this](const QString& title, const QStringList& lines) {
                                           return ConfirmFill(this, title, lines);
                                       };
    RunHandler(dialogs_, status_, [&] { view_.Fill(source, students, confirm, start, step); });
    // Removes the window before the grid is refreshed; when the fill never got as far as `start`,
    // this does nothing.
    progress.reset();
    ShowState();
}

void frmTF40130::CopyPrevious() {
    // A default FillSource copies the previous month and has no picked lines.
    Fill(FillSource{});
}

void frmTF40130::ApplyFees() {
    QList<MonthLine> kinds;
    // When the kinds cannot be read, the picker is not opened with an empty list.
    if (!RunHandler(dialogs_, status_,
                    [&] { kinds = ReadPickableKinds(run_.Db(), run_.BranchCode); }))
        return;
    const QList<MonthLine> picked =
        choosers_.pickLines ? choosers_.pickLines(kinds) : PickFeeLines(this, kinds);
    // Covers both cancelling and ticking nothing.
    if (picked.isEmpty()) return;
    Fill(FillSource{false, picked});
}

void frmTF40130::ExportCsv() {
    Export(QStringLiteral("班級收費"), QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"),
           [this](const QString& path) { return view_.ExportGrid(path); });
}

void frmTF40130::ExportPdf() {
    Export(QStringLiteral("未繳名單"), QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
           [this](const QString& path) { return view_.ExportOwed(path); });
}

// The file is suggested by what it holds, the class and the month: "班級收費_115A01_11512.csv".
void frmTF40130::Export(const QString& what, const QString& suffix, const QString& filter,
                        const std::function<bool(const QString&)>& write) {
    const ClassMonthTitle title = view_.Title();
    // Without a class there is nothing to export or to name the file after.
    if (title.classKey.isEmpty()) return;
    // The slashes are stripped because they cannot stand in a file name: 115/12 becomes 11512.
    const QString suggested = QStringLiteral("%1_%2_%3.%4")
                                  .arg(what, title.classKey, StripSlashes(title.feeMonth), suffix);
    const QString path =
        choosers_.chooseFile
            ? choosers_.chooseFile(suggested, filter)
            : QFileDialog::getSaveFileName(this, QStringLiteral("匯出"), suggested, filter);
    // An empty path means the person cancelled. Success is reported only when `write` returned
    // true.
    if (!path.isEmpty() && write(path)) status_.ReportStatus(QStringLiteral("已匯出：") + path);
}

void frmTF40130::OpenStudent(int row) {
    if (row < 0 || row >= grid_.Rows().size()) return;
    // Kept as a copy, since the view may read its rows again while the fee screen is open.
    const QString studNo = grid_.Rows().at(row).studNo;
    RunHandler(dialogs_, status_, [&] { view_.OpenFeeScreen(studNo); });
    // The student's fees may have changed on that screen, so the controls and totals are filled
    // again.
    ShowState();
}
