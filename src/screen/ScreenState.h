#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

#include "StudentMonthSnapshot.h"
#include "UnshownFeeLines.h"

// What a combo box with an edit field holds: its entries, the chosen entry (-1 for none) and
// the text its edit field shows, which may differ from the chosen entry while the user types.
struct ComboState {
    QStringList Entries;
    int ListIndex = -1;
    QString Text;

    // Chooses entry index and shows its text.
    void Choose(int index) {
        ListIndex = index;
        Text = Entries.value(index);
    }
};

// The window's own state, living as long as the window. The window shows these values in its
// controls and hands the person's edits back here; the screen's logic reads and writes only
// this record (and the fee line table behind the grid).
struct ScreenState {
    short Changed = 0;  // 1 = fee lines or remark changed and not saved
    short PickerColumn = 0;
    short SavedRosterRow = 0;
    QStringList ClassKeys{QString()};  // element 0 is always the empty text
    QStringList ClassNames{QString()};
    QColor PickerColor;

    // Controls that only hold state.
    QString txtFEE_YM;    // the committed fee month, YY/MM or YYY/MM
    QString txtCLASS_NO;  // the chosen class key, written only when a class is chosen
    QString txtPAY_AMT1;
    QString txtPAY_AMT2;
    QString txtPAY_AMT3;

    // Selection.
    ComboState cboFEE_YM;
    ComboState cboCLASS;
    bool OnRoll = true;    // optON_DUTY chosen, else optOFF_DUTY
    int RosterRow = 1;     // current row of the roster; 0 is its heading row
    int RosterTopRow = 0;  // a row the roster is to scroll to its top; 0 when none is asked

    // The current student.
    QString txtSTUD_NO;
    QString txtNAME_CHI;
    QString txtSTART_DATE;

    // The fee month of the current student.
    QString txtREMK;
    QString txtTOT1_AMT;
    QString txtTOT2_AMT;
    QString txtTOT3_AMT;
    QString txtTOT12_AMT;
    QString txtPAY_AMT_TOT;
    QString txtGRAND_TOT;

    // Set when the last loaded student month holds stored lines the grid does not show.
    std::optional<UnshownFeeLines> UnshownLines;

    // The student month as it was stored when it was last loaded or written from this screen:
    // a save or a deletion refuses when the month no longer is so.
    StudentMonthSnapshot LoadedMonth;

    // The class key the loading statements use: the chosen entry's key, "" with none chosen.
    QString ChosenClassKey() const { return ClassKeys.value(cboCLASS.ListIndex + 1); }
};
