/*
 * Lays out the payment window, turns clicks and picks into calls on registration_ and choice_, and
 * copies what those two hold back to the controls in ShowState. Two members guard that way back:
 * showing_ keeps the refilling of the grids from being taken for a pick by the person, and
 * shownReceivable_ decides whether the amount box is overwritten. BuildControls has to run before
 * Connect, which needs the controls and the grids' selection models.
 */
#include "frmTF40120.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>

#include "look/FormControls.h"
#include "look/VbColor.h"
#include "startup/RunContext.h"
#include "text/RocCalendar.h"

namespace {

QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width = 900) {
    // The added 45 sets the text at about the middle of the box beside it: with top 360 the label
    // spans 405 to 675, and a box given the same top spans 360 to 705.
    return Label(parent, "", text, left, top + 45, width, 270);
}

QLineEdit* Box(QWidget* parent, const char* name, int left, int top, int width, bool locked) {
    auto* box = Place(new QLineEdit(parent), name, left, top, width, 345);
    box->setMaxLength(20);
    box->setReadOnly(locked);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }")
                           .arg(locked ? ScreenColor::Locked.name() : QStringLiteral("white")));
    return box;
}

QGroupBox* BlueFrame(QWidget* parent, const char* name, const QString& caption, int left, int top,
                     int width, int height) {
    return Frame(parent, name, caption, left, top, width, height, {QColor(), Qt::blue});
}

QTableView* Grid(QWidget* parent, const char* name, QAbstractItemModel& model, int width,
                 int height, const QList<int>& columnTwips) {
    auto* grid = Place(new QTableView(parent), name, 120, 300, width, height);
    // The model comes before the rest because setting it gives the view its columns, which the
    // widths below need, and the selection model that Connect listens to.
    grid->setModel(&model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < columnTwips.size(); ++c) grid->setColumnWidth(c, Px(columnTwips[c]));
    return grid;
}

QPushButton* Button(QWidget* parent, const QString& caption, const char* name, int left, int top,
                    int width) {
    return Command(parent, caption, name, left, top, width, 510);
}

// Makes the row current and selects it. A row the model does not have, such as -1 or any row of an
// empty list, gives an invalid index, and then both the selection and the current row are cleared.
void Choose(QTableView& grid, int row) {
    QItemSelectionModel* selection = grid.selectionModel();
    const QModelIndex index = grid.model()->index(row, 0);
    if (!index.isValid()) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

frmTF40120::frmTF40120(RunContext& run, Dialogs& dialogs, Clock now, QWidget* parent)
    : SuiteWindow(dialogs, QStringLiteral("frmTF40120"), QStringLiteral("學生繳費登錄"), parent),
      now_(std::move(now)),
      registration_(run.Db(), run.BranchCode, run.UserId, dialogs, status_),
      choice_(run.Db(), run.BranchCode) {
    BuildControls();
    Connect();
}

void frmTF40120::BuildControls() {
    QWidget* form = &Form();
    RedLabel(form, "", "學生：", 120, 195, 700, 270);
    txtSTUD_NO_ = Box(form, "txtSTUD_NO", 840, 150, 1500, false);
    txtNAME_CHI_ = Box(form, "txtNAME_CHI", 2460, 150, 1800, true);
    connect(Button(form, "查詢", "cmdQUERY", 4380, 75, 900), &QPushButton::clicked, this,
            &frmTF40120::QueryStudent);
    Caption(form, "選擇：", 120, 600, 700);
    cboFEE_YM_ = Combo(form, "cboFEE_YM", 840, 600, 1300);
    cboCLASS_ = Combo(form, "cboCLASS", 2220, 600, 3600);
    cboSTUDENT_ = Combo(form, "cboSTUDENT", 5900, 600, 2800);

    auto* owed = BlueFrame(form, "fraRECEIVABLE", "應收資料（代收代付另列，不入帳）", 120, 1080,
                           10560, 3300);
    // The columns add up to 9900 of the grid's 10320, which leaves room for a vertical scroll bar;
    // a wider column uses up that reserve.
    grdRECEIVABLE_ = Grid(owed, "grdRECEIVABLE", receivables_, 10320, 2880,
                          {1200, 1500, 1200, 1500, 1500, 1500, 1500});
    auto* posted = BlueFrame(form, "fraPAYMENT", "入帳明細", 120, 4440, 6300, 2400);
    grdPAYMENT_ = Grid(posted, "grdPAYMENT", payments_, 6060, 1980, {700, 1200, 1100, 900, 1900});

    auto* entry = BlueFrame(form, "fraPOST", "入帳", 6540, 4440, 4140, 2400);
    Caption(entry, "繳費日期：", 180, 360, 1140);
    txtPAY_DATE_ = Box(entry, "txtPAY_DATE", 1320, 360, 1500, false);
    Caption(entry, "繳費金額：", 180, 840, 1140);
    txtPAY_AMT_ = Box(entry, "txtPAY_AMT", 1320, 840, 1500, false);
    txtPAY_AMT_->setAlignment(Qt::AlignRight);
    connect(Button(entry, "入帳", "cmdPOST", 180, 1500, 1100), &QPushButton::clicked, this,
            &frmTF40120::Post);
    connect(Button(entry, "刪除入帳", "cmdDELETE", 1380, 1500, 1300), &QPushButton::clicked, this,
            &frmTF40120::DeletePayment);
    connect(Button(entry, "離開", "cmdEXIT", 2780, 1500, 1100), &QPushButton::clicked, this,
            &QWidget::close);

    // The width is the 10560 of the upper frame with 120 on either side; the lower frames end at
    // 4440 + 2400 = 6840, within the height.
    resize(Px(10800), Px(7000) + Px(330));
}

void frmTF40120::Connect() {
    connect(txtSTUD_NO_, &QLineEdit::returnPressed, this, &frmTF40120::QueryStudent);
    // The combo boxes report through activated, which Qt emits for the person's choice and not
    // when the program sets an index, so ShowState can fill them without coming back here.
    connect(cboFEE_YM_, &QComboBox::activated, this,
            [this](int index) { Handle([this, index] { choice_.ChooseMonth(index); }); });
    connect(cboCLASS_, &QComboBox::activated, this,
            [this](int index) { Handle([this, index] { choice_.ChooseClass(index); }); });
    connect(cboSTUDENT_, &QComboBox::activated, this, [this](int index) {
        Handle([this, index] {
            choice_.ChooseStudent(index);
            // Index 0 means that no student is chosen, so nothing is loaded for it. ChooseStudent
            // runs first because ChosenStudent then names the student to load.
            if (index > 0)
                registration_.LoadStudent(choice_.ChosenStudent().studNo, CurrentMonth());
        });
    });
    connect(grdRECEIVABLE_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Unlike activated, currentRowChanged also fires when the program moves the row.
                // Without showing_, ShowState would choose a receivable while it is still copying
                // the registration out. The current index is invalid when the grid has just been
                // emptied or cleared.
                if (showing_ || !current.isValid()) return;
                Handle([this, row = current.row()] { registration_.ChooseReceivable(row); });
            });
    connect(grdPAYMENT_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (showing_ || !current.isValid()) return;
                registration_.ChoosePayment(current.row());
            });
}

void frmTF40120::Load(const QString& studNo) {
    Handle([this, studNo] {
        FormResizer::CenterForm(*this);
        SetUpResizing();
        const QDateTime now = now_();
        // The box shows the ROC calendar, whose year is the AD year less 1911: 2024 becomes 113.
        txtPAY_DATE_->setText(
            SlashDate(AdToRocDate(now.date().toString(QStringLiteral("yyyyMMdd")))));
        choice_.Load(now.date());
        if (!studNo.isEmpty()) registration_.LoadStudent(studNo, CurrentMonth());
    });
}

QString frmTF40120::CurrentMonth() const {
    return now_().date().toString(QStringLiteral("yyyyMM"));
}

// Runs for the button and for Enter in the number box. The roster's pick is dropped only after a
// load that succeeded and only when it names another student, so typing the number already picked
// keeps it.
void frmTF40120::QueryStudent() {
    Handle([this] {
        // The roster's pick would otherwise still name the student shown before.
        if (registration_.LoadStudent(txtSTUD_NO_->text(), CurrentMonth()) &&
            choice_.ChosenStudent().studNo != registration_.StudNo())
            choice_.ChooseStudent(0);
    });
}

void frmTF40120::Post() {
    Handle([this] {
        // After posting, the chosen row often keeps its number, and ShowState would see no change.
        // With the mark back at -2, a row 3 differs from it again and the amount is proposed anew.
        if (registration_.Post(txtPAY_AMT_->text(), txtPAY_DATE_->text(), now_()))
            shownReceivable_ = -2;  // propose what is still open
    });
}

void frmTF40120::DeletePayment() {
    Handle([this] {
        if (registration_.DeleteChosenPayment()) shownReceivable_ = -2;
    });
}

void frmTF40120::ShowState() {
    // Restored when the function is left by any way, an exception included, so the grids cannot
    // stay deaf to the person's picks.
    const QScopedValueRollback showing(showing_, true);
    ShowChoices(*cboFEE_YM_, choice_.Months(), choice_.MonthIndex());
    ShowChoices(*cboCLASS_, choice_.ClassEntries(), choice_.ClassIndex());
    ShowChoices(*cboSTUDENT_, choice_.StudentEntries(QStringLiteral("（選擇學生）")),
                choice_.StudentIndex());
    // With no student loaded, the number typed so far stays in the box.
    if (!registration_.StudNo().isEmpty()) txtSTUD_NO_->setText(registration_.StudNo());
    txtNAME_CHI_->setText(registration_.Name());
    receivables_.Show(registration_.Receivables());
    // Comes after the rows are handed over, because the row number counts within the new list.
    Choose(*grdRECEIVABLE_, registration_.ReceivableRow());
    payments_.Show(registration_.Payments());
    Choose(*grdPAYMENT_, registration_.PaymentRow());
    // A refused amount stays for the person to correct; another way proposes its open amount.
    if (shownReceivable_ != registration_.ReceivableRow()) {
        // The mark is updated together with the text. While the same row stays chosen, later calls
        // skip both and leave the person's typing alone.
        txtPAY_AMT_->setText(registration_.ProposedAmount());
        shownReceivable_ = registration_.ReceivableRow();
    }
}
