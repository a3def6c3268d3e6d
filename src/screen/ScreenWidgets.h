#pragma once

#include "FeeGridView.h"
#include "PickerView.h"
#include "RemarkBox.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;

// The controls of the fee window, each named as the screen knows it and placed at its design
// position (twips / 15 = pixels at 96 dpi).
struct ScreenWidgets {
    QToolBar* Toolbar1;
    QToolBar* Toolbar2;
    // The toolbars' buttons by their keys; Query is 查詢, the one button without a key.
    struct {
        QAction* Home;
        QAction* Save;
        QAction* AddLine;
        QAction* DeleteLine;
        QAction* Query;
        QAction* Print;
    } Toolbar1Buttons;
    struct {
        QAction* Example;
        QAction* Help;
        QAction* End;
    } Toolbar2Buttons;
    QAction* mnuHome;
    QAction* mnuEnd;
    QAction* mnuSave;
    QAction* mnuDelete;
    QAction* mnuPrint;
    QAction* mnuClassView;
    QRadioButton* optON_DUTY;
    QRadioButton* optOFF_DUTY;
    QComboBox* cboFEE_YM;
    QComboBox* cboCLASS;
    QTableView* grdTF40111;  // the class roster
    QLineEdit* txtSTUD_NO;
    QLineEdit* txtNAME_CHI;
    QLineEdit* txtSTART_DATE;
    QLabel* lblPAID;  // shown while the student month has payments: its lines cannot change
    FeeGridView* trg_TF40111_grid;  // the fee lines
    QLabel* Label6;                 // "備註說明", the remark's caption
    RemarkBox* txtREMK;
    QPushButton* cmdTF40120;
    QLineEdit* txtTOT1_AMT;
    QLineEdit* txtTOT2_AMT;
    QLineEdit* txtTOT3_AMT;
    QLineEdit* txtTOT12_AMT;
    QLineEdit* txtPAY_AMT_TOT;
    QLineEdit* txtGRAND_TOT;
    PickerView* trg_TF40119_grid;  // the code picker, hidden until a code is chosen
    QLabel* StatusText;            // first panel of stbStatus
    QLabel* CapsPanel;
    QLabel* NumPanel;
};

// Builds the controls into the window's client area, its menus, and the key panels into its
// status bar beside the panel `statusText`; the design size is the size of the area below the
// menu bar.
ScreenWidgets BuildScreenWidgets(QMainWindow& window, QWidget& client, QLabel& statusText);

// Column widths, headings and settings of the two grids. The roster's look is set before its
// model comes, so that its headings are measured once, in their own font.
void SetupFeeGridView(QTableView& grid);
void SetupRosterView(QTableView& roster, QAbstractItemModel& model);
