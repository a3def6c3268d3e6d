#include "frmTF40110.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>

#include "ChoiceMemory.h"
#include "FeeGridColumns.h"
#include "FeeGridDelegate.h"
#include "FeeGridView.h"
#include "HandlerRun.h"
#include "KeyLockPanels.h"
#include "PickerView.h"
#include "RemarkBox.h"
#include "StudentFindBox.h"
#include "VbColor.h"
#include "startup/RunContext.h"
#include "text/TextRoutines.h"

namespace {

void ShowText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

void ShowCombo(QComboBox* combo, const ComboState& state) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    if (items != state.Entries) {
        combo->clear();
        combo->addItems(state.Entries);
    }
    if (combo->currentIndex() != state.ListIndex) combo->setCurrentIndex(state.ListIndex);
    if (combo->currentText() != state.Text) combo->setEditText(state.Text);
    // A chosen entry longer than the box shows its start, where the class key is.
    if (state.ListIndex >= 0) combo->lineEdit()->setCursorPosition(0);
}

}  // namespace

frmTF40110::frmTF40110(RunContext& run, Dialogs& dialogs, Clock today, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      today_(std::move(today)),
      feeGrid_(table_),
      w_(BuildScreenWidgets(*this)),
      status_(*this),
      context_{run.Db(), run.BranchCode, dialogs, status_, state_},
      logic_(context_, table_, roster_, run.UserId),
      commands_(run, context_, logic_.feeLines, logic_.lines, logic_.saving, logic_.deletion,
                *this),
      resizer_(*this, w_.Toolbar1, w_.Toolbar2),
      keyLocks_(new KeyLockPanels(*w_.CapsPanel, *w_.NumPanel, this)) {
    setObjectName(QStringLiteral("frmTF40110"));
    setWindowTitle(QStringLiteral("學生應收費用維護[*]"));  // marked while edits are unsaved
    SetupRosterView(*w_.grdTF40111, roster_);
    // Hidden before the rows come, so that no row's label is ever measured; the rest of the
    // grid's look is set as the window loads.
    w_.trg_TF40111_grid->verticalHeader()->hide();
    w_.trg_TF40111_grid->setModel(&feeGrid_);
    Connect();
    ConnectCommands();
    ConnectEditing();
}

frmTF40110::~frmTF40110() = default;

void frmTF40110::Load(const std::optional<OpeningChoice>& handedOver) {
    Handle([this, &handedOver] {
        FormResizer::CenterForm(*this);
        state_.PickerColor = ScreenColor::Yellow;
        SetupFeeGrid();
        resizer_.InitFormResize();
        logic_.selection.LoadLists(today_());
        w_.grdTF40111->setColumnHidden(RosterModel::StartDate, true);
        w_.Label6->setText(QStringLiteral("備\n註\n說\n明"));
        logic_.opening.OpenAtStart(handedOver, memory_);
    });
}

void frmTF40110::SetupFeeGrid() {
    table_.WriteLineNumbers();
    SetupFeeGridView(*w_.trg_TF40111_grid);
    feeGrid_.ReRead();
    w_.trg_TF40111_grid->setCurrentIndex(feeGrid_.index(0, 1));
}

void frmTF40110::Connect() {
    connect(w_.cboFEE_YM, &QComboBox::activated, this, [this](int index) {
        Handle([this, index] {
            state_.cboFEE_YM.Choose(index);
            logic_.selection.MonthChosen();
        });
    });
    connect(w_.cboCLASS, &QComboBox::activated, this, &frmTF40110::ChooseClass);
    // Typing in a box leaves no entry chosen.
    for (auto [combo, state] :
         {std::pair{w_.cboFEE_YM, &state_.cboFEE_YM}, std::pair{w_.cboCLASS, &state_.cboCLASS}}) {
        connect(combo, &QComboBox::editTextChanged, this, [this, state](const QString& text) {
            if (showing_ || running_) return;
            state->Text = text;
            state->ListIndex = -1;
        });
        combo->installEventFilter(this);
    }
    connect(w_.optON_DUTY, &QRadioButton::clicked, this,
            [this] { Handle([this] { logic_.selection.OnRollChosen(true); }); });
    connect(w_.optOFF_DUTY, &QRadioButton::clicked, this,
            [this] { Handle([this] { logic_.selection.OnRollChosen(false); }); });
    connect(w_.grdTF40111->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (showing_ || running_ || !current.isValid()) return;
                Handle([this, row = current.row() + 1] { logic_.roster.RowChanged(row); });
                // A refused change is undone once the click that made it has ended: the view
                // selects the clicked row after making it current.
                if (state_.RosterRow != current.row() + 1)
                    QMetaObject::invokeMethod(
                        this, [this] { ShowState(); }, Qt::QueuedConnection);
            });
    // Input the full box refused has put its text back: nothing changed.
    connect(w_.txtREMK, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_ || running_ || w_.txtREMK->toPlainText() == state_.txtREMK) return;
        state_.txtREMK = w_.txtREMK->toPlainText();
        state_.Changed = 1;
        setWindowModified(true);
    });
}

// The buttons by their keys, the menu items by their names; F1 anywhere opens the help.
void frmTF40110::ConnectCommands() {
    connect(w_.Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* button) {
        const QString key = button->data().toString();
        Handle([this, key] { commands_.ToolbarCommands(key); });
        if (key.isEmpty()) OpenFindBox();  // 查詢, the one button without a key
    });
    connect(w_.Toolbar2, &QToolBar::actionTriggered, this, [this](QAction* button) {
        Handle([this, key = button->data().toString()] { commands_.Toolbar2Commands(key); });
    });
    for (QAction* item : menuBar()->findChildren<QAction*>()) {
        if (!item->objectName().startsWith(u"mnu")) continue;
        connect(item, &QAction::triggered, this, [this, name = item->objectName()] {
            Handle([this, name] { commands_.MenuCommands(name); });
        });
    }
    connect(w_.cmdTF40120, &QPushButton::clicked, this,
            [this] { Handle([this] { commands_.PaymentEntryCommand(); }); });
    connect(new QShortcut(Qt::Key_F1, this), &QShortcut::activated, this,
            [this] { Handle([this] { commands_.Toolbar2Commands(QStringLiteral("Help")); }); });
}

void frmTF40110::ChooseClass(int entry) {
    Handle([this, entry] {
        state_.cboCLASS.Choose(entry);
        logic_.selection.ClassChosen();
    });
}

// Every handler of a person's action: it runs to its end with the window taking no input,
// an error of the database layer is shown once, and the window then shows the state.
void frmTF40110::Handle(const std::function<void()>& handler) {
    if (running_) return;
    {
        const QScopedValueRollback running(running_, true);
        RunHandler(dialogs_, status_, handler);
    }
    // The grid shows the fee line table as the handler left it.
    feeGrid_.Refresh();
    if (memory_) memory_->Remember(state_.txtFEE_YM, state_.txtCLASS_NO);
    ShowState();
}

// The box goes to the student as a click on the roster does, once its handler has ended.
void frmTF40110::OpenFindBox() {
    if (!findBox_) {
        findBox_ = new StudentFindBox(
            [this](const QString& text) {
                auto outcome = StudentFinder::Outcome::NotFound;
                Handle([&] { outcome = logic_.finder.GoTo(text); });
                return outcome;
            },
            this);
    }
    findBox_->Open();
}

void frmTF40110::ShowNow(const QString& text) {
    w_.StatusText->setText(text);
    ShowState();
    repaint();
}

void frmTF40110::ShowBusy(bool busy) {
    if (busy && busyDepth_++ == 0) busy_.emplace();
    if (!busy && --busyDepth_ == 0) busy_.reset();
}

void frmTF40110::ShowState() {
    const QScopedValueRollback showing(showing_, true);
    ShowCombo(w_.cboFEE_YM, state_.cboFEE_YM);
    ShowCombo(w_.cboCLASS, state_.cboCLASS);
    w_.optON_DUTY->setChecked(state_.OnRoll);
    w_.optOFF_DUTY->setChecked(!state_.OnRoll);
    ShowText(w_.txtSTUD_NO, state_.txtSTUD_NO);
    ShowText(w_.txtNAME_CHI, state_.txtNAME_CHI);
    ShowText(w_.txtSTART_DATE, state_.txtSTART_DATE);
    w_.lblPAID->setVisible(AmountValue(state_.txtPAY_AMT_TOT) != 0);
    setWindowModified(state_.Changed == 1);
    if (w_.txtREMK->toPlainText() != state_.txtREMK) w_.txtREMK->ShowText(state_.txtREMK);
    ShowText(w_.txtTOT1_AMT, state_.txtTOT1_AMT);
    ShowText(w_.txtTOT2_AMT, state_.txtTOT2_AMT);
    ShowText(w_.txtTOT3_AMT, state_.txtTOT3_AMT);
    ShowText(w_.txtTOT12_AMT, state_.txtTOT12_AMT);
    ShowText(w_.txtPAY_AMT_TOT, state_.txtPAY_AMT_TOT);
    ShowText(w_.txtGRAND_TOT, state_.txtGRAND_TOT);

    QItemSelectionModel* roster = w_.grdTF40111->selectionModel();
    const QModelIndex current = roster_.index(state_.RosterRow - 1, 0);
    if (!current.isValid())
        roster->clear();
    else if (roster->currentIndex().row() != current.row() || !roster->isRowSelected(current.row()))
        roster->setCurrentIndex(current,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // After the current row, which scrolls itself into view.
    if (state_.RosterTopRow > 0) {
        w_.grdTF40111->scrollTo(roster_.index(state_.RosterTopRow - 1, 0),
                                QAbstractItemView::PositionAtTop);
        state_.RosterTopRow = 0;
    }
}

// Closing the window leaves it as the menu's 離開 does; it stays when a save the person asked
// for did not complete.
void frmTF40110::closeEvent(QCloseEvent* event) {
    bool ends = false;
    Handle([this, &ends] {
        CommitGridEdit();
        ends = commands_.ExitScreen();
    });
    if (!ends) event->ignore();
}

// A toolbar button or a menu item takes no focus from an open code picker: it is closed here
// without a choice, so that a code typed before it opened is looked up first.
void frmTF40110::CommitGridEdit() {
    if (PickerView* picker = w_.trg_TF40119_grid; picker->isVisible()) {
        picker->hide();
        logic_.picker.Dismiss();
    }
    w_.trg_TF40111_grid->CommitEdit();
}

void frmTF40110::HideWindow() {
    hide();
}

void frmTF40110::ShowWindow() {
    show();
    raise();
    activateWindow();
}

void frmTF40110::EndProgram() {
    emit ProgramEnded(0);
}

void frmTF40110::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    resizer_.ResizeFormControls();
}

bool frmTF40110::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) return true;  // a turn of the wheel chooses nothing
    if (watched == w_.cboFEE_YM) return MonthBoxEvent(event);
    return QMainWindow::eventFilter(watched, event);
}

// Keys in the month box clear the status bar; Up and Down move the focus like Shift+Tab and
// Tab, Enter like Tab, so none of them steps through the list. Leaving the box commits a
// typed month.
bool frmTF40110::MonthBoxEvent(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        status_.ReportStatus(QString());
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
                MoveFocus(false);
                return true;
            case Qt::Key_Down:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                MoveFocus(true);
                return true;
            default:
                return false;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The list opening or another window coming up is not leaving the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        bool accepted = true;
        Handle([this, &accepted] { accepted = logic_.selection.MonthTyped(); });
        if (!accepted)
            QMetaObject::invokeMethod(
                w_.cboFEE_YM, [this] { w_.cboFEE_YM->setFocus(); }, Qt::QueuedConnection);
        // The box would match the month now shown against its list and raise a choice from
        // the list: a second question, for a month that was typed, not chosen.
        const QSignalBlocker typed(w_.cboFEE_YM->lineEdit());
        static_cast<QObject*>(w_.cboFEE_YM)->event(event);
        return true;
    }
    return false;
}

// As a queued Tab keystroke: the focus moves once the key's own handling has ended.
void frmTF40110::MoveFocus(bool next) {
    QMetaObject::invokeMethod(
        this, [this, next] { focusNextPrevChild(next); }, Qt::QueuedConnection);
}

void frmTF40110::ConnectEditing() {
    FeeGridView* grid = w_.trg_TF40111_grid;
    feeGrid_.SetAcceptance([this](int row, int gridColumn, const QString& text) {
        return AcceptCell(row, gridColumn, text);
    });
    const auto clearStatus = [this] { status_.ReportStatus(QString()); };
    connect(grid, &FeeGridView::personActed, this, clearStatus);
    connect(w_.txtREMK, &RemarkBox::keyPressed, this, clearStatus);
    connect(grid, &FeeGridView::cellButtonPressed, this, &frmTF40110::OpenPicker);
    PickerView* picker = w_.trg_TF40119_grid;
    connect(picker, &PickerView::chosen, this, &frmTF40110::TakePickerChoice);
    connect(picker, &PickerView::dismissed, grid, qOverload<>(&QWidget::setFocus));
    connect(picker, &PickerView::closedWithoutChoice, this,
            [this] { Handle([this] { logic_.picker.Dismiss(); }); });
}

// An edit can reach the grid while a handler runs (a toolbar command commits it first); it
// is then part of that handler, its errors shown as every handler's are.
bool frmTF40110::AcceptCell(int row, int gridColumn, const QString& text) {
    bool accepted = true;
    const auto accept = [&] { accepted = logic_.acceptance.Accept(row, gridColumn, text); };
    if (running_)
        RunHandler(dialogs_, status_, accept);
    else
        Handle(accept);
    return accepted;
}

int frmTF40110::CurrentFeeRow() const {
    return qMax(0, w_.trg_TF40111_grid->currentIndex().row()) + 1;
}

// The prefix the cell shows goes into the table and lists the fee kinds; the pending edit of
// the cell ends there.
void frmTF40110::OpenPicker() {
    FeeGridView* grid = w_.trg_TF40111_grid;
    const QModelIndex cell = grid->currentIndex();
    if (cell.column() != FeeGridDelegate::ButtonColumn) return;
    const QString prefix = grid->CurrentCellText();
    grid->DiscardEdit();
    bool loaded = false;
    Handle([&] {
        logic_.picker.Open(cell.row() + 1, cell.column(), prefix);
        loaded = true;
    });
    if (!loaded) return;
    // Attached at the first opening: a window never opening the list does not lay it out.
    if (!w_.trg_TF40119_grid->model()) w_.trg_TF40119_grid->setModel(&logic_.pickerModel);
    w_.trg_TF40119_grid->OpenUnder(*grid, cell.column(), FeeGridLayout().at(0).width);
}

// The list hides as the focus returns to the grid; a Tab then moves on from the cell.
void frmTF40110::TakePickerChoice(int pickerRow) {
    FeeGridView* grid = w_.trg_TF40111_grid;
    grid->setFocus();
    Handle([this, pickerRow] { logic_.picker.Choose(pickerRow, CurrentFeeRow()); });
    QMetaObject::invokeMethod(
        grid,
        [grid] {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(grid, &tab);
        },
        Qt::QueuedConnection);
}
