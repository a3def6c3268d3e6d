/*
 * Builds the window's menus, toolbars and controls at fixed places and hands them back as plain
 * pointers in a ScreenWidgets record, while Qt's parent widgets own them. Coordinates are on the
 * scale that Px turns into pixels, and those of a control inside a frame count from that frame.
 * Apart from one tool tip nothing is connected here: toolbar actions carry a key in their data by
 * which a command can be found. The two Setup functions then give the fee grid and the roster
 * their row heights, column widths and selection manner.
 */
#include "ScreenWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include "FeeGridColumns.h"
#include "FeeGridView.h"
#include "FittedListComboBox.h"
#include "PickerView.h"
#include "RemarkBox.h"
#include "RosterModel.h"
#include "ToolbarIcons.h"
#include "look/FormControls.h"
#include "look/VbColor.h"

namespace {

// A locked box: read-only, grey. Only the program writes it, so it has no character limit:
// a limit would cut what the program shows.
QLineEdit* LockedBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* box = Place(new QLineEdit(parent), name, left, top, width, height);
    box->setReadOnly(true);
    box->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; padding: 0px; border: 1px solid #808080; }")
            .arg(ScreenColor::Locked.name()));
    return box;
}

// The month and class boxes take typed text too.
QComboBox* TypingCombo(QWidget* parent, const char* name, int left, int top, int width,
                       int height) {
    auto* combo = Combo<FittedListComboBox>(parent, name, left, top, width, height);
    combo->setEditable(true);
    // Text typed and confirmed with Enter is not added to the entries, and without a completer it
    // is not filled up to a listed one, so the edit field can hold a text that no entry has.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    return combo;
}

// One toolbar button as a row of a table. The button member is the address of a field in
// ScreenWidgets, so Toolbar can fill the record while it walks the table. Captions and tool tips
// are read as UTF-8, keys as Latin-1.
struct ButtonSpec {
    const char* caption;
    const char* key;  // empty: the button runs nothing
    const char* toolTip;
    ToolbarIcon icon;
    QAction** button;  // where the button is kept
};

// Makes a fixed toolbar at the top of the parent and adds its buttons in the order of the list.
// The parameters left and width are on the form's scale, but buttonWidth goes into the style sheet
// as pixels.
QToolBar* Toolbar(QWidget* parent, const char* name, int left, int width, int buttonWidth,
                  std::initializer_list<ButtonSpec> buttons) {
    auto* bar = Place(new QToolBar(parent), name, left, 0, width, 690);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(20, 20));
    QFont font = bar->font();
    font.setPointSizeF(9);
    bar->setFont(font);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; }"
                       " QToolButton { padding: 0px; margin: 0px; max-width: %1px; }")
            .arg(buttonWidth));
    for (const ButtonSpec& spec : buttons) {
        // The same action is kept in the caller's record and used below, so the address in the
        // table must point to a living field.
        QAction* action = *spec.button =
            bar->addAction(DrawToolbarIcon(spec.icon), QString::fromUtf8(spec.caption));
        action->setData(QString::fromLatin1(spec.key));
        action->setToolTip(QString::fromUtf8(spec.toolTip));
        // Names are built from the bar and the key, such as Toolbar1_Save. A button with an empty
        // key is named Toolbar1_Query instead, so a second keyless button in one bar would get the
        // same name.
        action->setObjectName(
            QString::fromLatin1(name) + u'_' +
            (*spec.key ? QString::fromLatin1(spec.key) : QStringLiteral("Query")));
    }
    return bar;
}

// Fills the menu bar and keeps each item in the record. It runs before the window is sized,
// because the height of the menu bar is part of that size.
void BuildMenus(QMainWindow& window, ScreenWidgets& w) {
    auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("檔案(&F)"));
    w.mnuHome = item(file, "mnuHome", "首頁");
    w.mnuEnd = item(file, "mnuEnd", "離開");
    QMenu* data = window.menuBar()->addMenu(QStringLiteral("資料(&D)"));
    w.mnuSave = item(data, "mnuSave", "存檔");
    // The platform's usual key for saving, Ctrl+S on Windows.
    w.mnuSave->setShortcut(QKeySequence::Save);
    w.mnuDelete = item(data, "mnuDelete", "刪除費用");
    w.mnuPrint = item(data, "mnuPrint", "列印");
    w.mnuClassView = item(data, "mnuClassView", "班級收費總覽");
}

// The totals: label, amount box and "元" in two rows of three.
QLineEdit* Total(QWidget* frame, const char* label, const char* caption, const char* box, int slot,
                 int top, const QColor& colour, bool bold) {
    // Slots are 2760 apart: 0, 1 and 2 start at 120, 2880 and 5640. Within a slot the label takes
    // 1140, the amount 1260, and the unit runs from 2430 to 2700, which leaves 60 before the next
    // slot. The last unit ends at 8340, inside the frame's 8400.
    const int left = 120 + slot * 2760;
    // The label is 300 high and starts 15 lower than the amount box of 330, so both share one
    // middle line.
    auto* name = Label(frame, label, QString::fromUtf8(caption), left, top + 15, 1140, 300);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* amount = Place(new QLineEdit(frame), box, left + 1140, top, 1260, 330);
    amount->setReadOnly(true);
    amount->setFrame(false);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setMaxLength(12);
    QFont font = amount->font();
    font.setPointSizeF(12);
    font.setBold(bold);
    amount->setFont(font);
    amount->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    Label(frame, "", QStringLiteral("元"), left + 2430, top + 15, 270, 300);
    return amount;
}

}  // namespace

ScreenWidgets BuildScreenWidgets(QMainWindow& window, QWidget& client, QLabel& statusText) {
    // All pointers start as null and are filled in step by step below; a frame has to be made
    // before the controls that take it as their parent.
    ScreenWidgets w{};
    QWidget* form = &client;
    BuildMenus(window, w);

    w.Toolbar1 = Toolbar(
        form, "Toolbar1", 0, 10335, 60,
        {{"回前頁", "Home", "回首頁", ToolbarIcon::Home, &w.Toolbar1Buttons.Home},
         {"存檔", "Save", "存檔", ToolbarIcon::Save, &w.Toolbar1Buttons.Save},
         {"新增行", "AddLine", "新增行", ToolbarIcon::AddLine, &w.Toolbar1Buttons.AddLine},
         {"刪行", "DeleteLine", "刪一行資料", ToolbarIcon::DeleteLine,
          &w.Toolbar1Buttons.DeleteLine},
         {"查詢", "", "使用學生編號或姓名查詢資料", ToolbarIcon::Query, &w.Toolbar1Buttons.Query},
         {"列印", "Print", "列印", ToolbarIcon::Print, &w.Toolbar1Buttons.Print}});
    // Starts 15 to the right of the first bar's end at 10335 and reaches 11850, within the
    // window's width of 11880.
    w.Toolbar2 =
        Toolbar(form, "Toolbar2", 10350, 1500, 31,
                {{"範例", "Example", "範例", ToolbarIcon::Example, &w.Toolbar2Buttons.Example},
                 {"說明", "Help", "說明", ToolbarIcon::Help, &w.Toolbar2Buttons.Help},
                 {"離開", "End", "離開", ToolbarIcon::End, &w.Toolbar2Buttons.End}});

    // Both radio buttons have this frame as their parent, which makes them exclude each other:
    // checking one clears the other.
    auto* options = Frame(form, "fraON_DUTY", QString(), 30, 660, 3105, 435);
    w.optON_DUTY =
        Place(new QRadioButton(QStringLiteral("在籍"), options), "optON_DUTY", 240, 120, 915, 285);
    w.optOFF_DUTY = Place(new QRadioButton(QStringLiteral("未在籍"), options), "optOFF_DUTY", 1290,
                          120, 1455, 285);
    // Agrees with ScreenState, where OnRoll starts as true.
    w.optON_DUTY->setChecked(true);

    RedLabel(form, "Label1_5", QStringLiteral("年月："), 30, 1215, 705, 270);
    w.cboFEE_YM = TypingCombo(form, "cboFEE_YM", 720, 1170, 2370, 345);
    RedLabel(form, "Label1_0", QStringLiteral("班級："), 30, 1575, 705, 270);
    w.cboCLASS = TypingCombo(form, "cboCLASS", 720, 1545, 2370, 345);
    // A long class entry is cut at the box's edge: the tool tip shows it whole.
    QObject::connect(w.cboCLASS, &QComboBox::currentTextChanged, w.cboCLASS, &QWidget::setToolTip);

    auto* attending = Label(form, "Label5", QStringLiteral("                就 讀 學 生   "), 60,
                            1890, 3075, 285);
    QFont twelve = attending->font();
    twelve.setPointSizeF(12);
    attending->setFont(twelve);
    attending->setFrameShape(QFrame::Box);
    // The caption is wider than the label in the Ming face: its blanks are what falls off.
    attending->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    attending->setAutoFillBackground(true);
    attending->setStyleSheet(QStringLiteral("background: %1;").arg(ScreenColor::Locked.name()));
    w.grdTF40111 = Place(new QTableView(form), "grdTF40111", 60, 2170, 3075, 5750);

    // The controls of this group are placed from the frame's corner: a box at left 900 stands at
    // 4110 on the form.
    auto* student = Frame(form, "fraSTUDENT", QStringLiteral("班級學生"), 3210, 765, 8640, 645,
                          {QColor(), Qt::blue});
    Label(student, "Label1_15", QStringLiteral("學生："), 60, 270, 810, 270);
    w.txtSTUD_NO = LockedBox(student, "txtSTUD_NO", 900, 240, 1170, 300);
    w.txtNAME_CHI = LockedBox(student, "txtNAME_CHI", 2250, 240, 1560, 300);
    w.txtSTUD_NO->setAlignment(Qt::AlignCenter);
    w.txtNAME_CHI->setAlignment(Qt::AlignCenter);
    Label(student, "Label1_2", QStringLiteral("就讀日："), 3870, 255, 990, 300);
    w.txtSTART_DATE = LockedBox(student, "txtSTART_DATE", 4860, 225, 930, 285);
    // Dates of three-digit years (100/06/01) are one character wider than the box was made
    // for; a slightly smaller face keeps them whole.
    w.txtSTART_DATE->setStyleSheet(w.txtSTART_DATE->styleSheet() +
                                   QStringLiteral(" QLineEdit { font: 9pt \"新細明體\"; }"));
    w.lblPAID = Label(student, "lblPAID", QStringLiteral("已有入帳，本月應收不能變更"), 5880, 255,
                      2700, 300);
    w.lblPAID->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The warning holds only for a month that already has payments, so it starts out hidden.
    w.lblPAID->hide();

    auto* receivable =
        Frame(form, "fraRECEIVABLE",
              QStringLiteral("應收資料(注意:你的通知單只能列印10或12筆，如超過則無法印出)"), 3210,
              1455, 8640, 6510, {ScreenColor::Locked, Qt::red});
    w.trg_TF40111_grid =
        Place(new FeeGridView(receivable), "trg_TF40111_grid", 135, 300, 8415, 3690);
    w.Label6 = Label(receivable, "Label6", QStringLiteral("備註說明"), 135, 4110, 375, 1065);
    w.Label6->setFrameShape(QFrame::Box);
    w.Label6->setAlignment(Qt::AlignCenter);
    w.Label6->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                                .arg(VbColor(0x00FFC0FF).name(), VbColor(0x00C00000).name()));
    // Starts at 495 although the label beside it ends at 510, so that their borders overlap
    // instead of leaving a gap. It ends at 6255, short of the button at 6435.
    w.txtREMK = Place(new RemarkBox(receivable), "txtREMK", 495, 4110, 5760, 1065);
    w.txtREMK->setStyleSheet(QStringLiteral("background: white;"));
    w.cmdTF40120 =
        Command(receivable, QStringLiteral("☆至學生繳費登錄"), "cmdTF40120", 6435, 4440, 2025, 510);
    QFont button = w.cmdTF40120->font();
    button.setPointSizeF(9.75);
    button.setBold(true);
    w.cmdTF40120->setFont(button);
    w.cmdTF40120->setCursor(Qt::PointingHandCursor);
    w.cmdTF40120->setStyleSheet(QStringLiteral("background: %1;").arg(VbColor(0x00FFC0FF).name()));

    // A frame within the receivable frame: its bottom edge at 5250 + 1155 = 6405 has to stay above
    // that frame's height of 6510.
    auto* collection = Frame(receivable, "fraCOLLECTION", QStringLiteral("收款狀況"), 120, 5250,
                             8400, 1155, {VbColor(0x00C0FFFF), VbColor(0x00FF00FF), true});
    // VbColor takes its bytes in the order blue, green, red: 0x00FF0000 is blue, and 0x00008000
    // further down is green.
    const QColor blue = VbColor(0x00FF0000);
    // The first row of totals has its top at 345 and the second at 750; with boxes 330 high, 75 is
    // left between them.
    w.txtTOT1_AMT = Total(collection, "Label12", "1學期收：", "txtTOT1_AMT", 0, 345, blue, false);
    w.txtTOT2_AMT = Total(collection, "Label11_0", "2每月收：", "txtTOT2_AMT", 1, 345, blue, false);
    w.txtTOT3_AMT = Total(collection, "Label11_1", "3每期收：", "txtTOT3_AMT", 2, 345, blue, false);
    w.txtTOT12_AMT =
        Total(collection, "Label11_5", "總計應收：", "txtTOT12_AMT", 0, 750, blue, false);
    // Received and outstanding sums stand out from the four receivable ones by bold type and
    // colours of their own.
    w.txtPAY_AMT_TOT = Total(collection, "Label11_2", "合計已收：", "txtPAY_AMT_TOT", 1, 750,
                             VbColor(0x00008000), true);
    w.txtGRAND_TOT = Total(collection, "Label11_4", "合計未收：", "txtGRAND_TOT", 2, 750,
                           VbColor(0x00800000), true);

    // The parent is the form and not the receivable frame, because PickerView::OpenUnder passes on
    // the positions of both the frame and the grid, and because a list inside the frame would be
    // cut at its edge. Made after the other controls of the form, it lies above them. The place
    // and size given here last only until OpenUnder sets the real ones.
    w.trg_TF40119_grid = Place(new PickerView(form), "trg_TF40119_grid", 0, 0, 1800, 2610);
    w.trg_TF40119_grid->hide();

    QStatusBar* status = window.statusBar();
    // The caller's label is only noted in the record; it is not added to the status bar here.
    w.StatusText = &statusText;
    w.CapsPanel = new QLabel(QStringLiteral("CAPS"), status);
    w.NumPanel = new QLabel(QStringLiteral("NUM"), status);
    w.CapsPanel->setObjectName(QStringLiteral("stbStatus_Caps"));
    w.NumPanel->setObjectName(QStringLiteral("stbStatus_Num"));
    // Permanent widgets sit at the right end and are not covered by the status bar's temporary
    // messages.
    status->addPermanentWidget(w.CapsPanel);
    status->addPermanentWidget(w.NumPanel);

    // The menu bar's height is already in pixels and is added without Px. The form's 11880 by 7980
    // holds the lowest frame, which ends at 11850 across and 1455 + 6510 = 7965 down.
    window.resize(Px(11880), Px(7980) + window.menuBar()->sizeHint().height() + Px(330));
    return w;
}

// The grid needs its model beforehand: widths and hiding apply to header sections, and those exist
// only once a model has supplied the columns.
void SetupFeeGridView(QTableView& grid) {
    grid.verticalHeader()->hide();  // no row markers
    // Row height follows the font, so the font has to be final by now: a font height of 15 gives
    // rows of 21 pixels. PickerView::OpenUnder copies this value for the rows of its list.
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setSelectionBehavior(QAbstractItemView::SelectItems);
    QHeaderView* header = grid.horizontalHeader();
    // Leaves room for headings of FeeGridHeadingLines lines, plus 6 pixels.
    header->setMinimumHeight(grid.fontMetrics().lineSpacing() * FeeGridHeadingLines + 6);
    header->setHighlightSections(false);
    const auto& layout = FeeGridLayout();
    // The position in the layout is the model's column number, so both must keep the same order.
    // Hidden columns get their width too.
    for (int column = 0; column < int(layout.size()); ++column) {
        grid.setColumnWidth(column, Px(layout.at(column).width));
        grid.setColumnHidden(column, !layout.at(column).visible);
    }
}

// Sets up the roster and connects it to its model. The view does not take over the model, which
// therefore has to live as long as the view uses it.
void SetupRosterView(QTableView& roster, QAbstractItemModel& model) {
    roster.verticalHeader()->hide();
    roster.verticalHeader()->setDefaultSectionSize(roster.fontMetrics().height() + 4);
    roster.setSelectionMode(QAbstractItemView::SingleSelection);
    roster.setSelectionBehavior(QAbstractItemView::SelectRows);
    roster.setEditTriggers(QAbstractItemView::NoEditTriggers);
    roster.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    roster.setStyleSheet(
        QStringLiteral(
            "QTableView { background: %1; gridline-color: %2;"
            " selection-background-color: palette(highlight); selection-color: white; }"
            " QHeaderView::section { background: %3; color: white; border: 1px solid %2; }")
            .arg(ScreenColor::Locked.name(), VbColor(0x00C0C0C0).name(),
                 VbColor(0x00FF8080).name()));
    // Comes before the widths below, since the view has no columns to size until it has a model.
    roster.setModel(&model);
    for (int column = 0; column < RosterModel::ColumnCount; ++column) {
        const QString heading =
            model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // The heading alone sets the width, including the blanks RosterModel puts around it; an
        // advance of 80 gives a column of 84 pixels. Longer cell texts do not widen the column.
        roster.setColumnWidth(column, roster.fontMetrics().horizontalAdvance(heading) + 4);
    }
}
