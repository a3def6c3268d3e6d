/*
 * Turns a clerk's actions into calls on the fee screen's logic. The order is that of the screen:
 * OpenMonth, ChooseClass, ChooseStudent, then TypeAndSave, which writes to whichever student month
 * is shown. The steps share the screen state, the line table and the roster model, and questions
 * to the person go to the Dialogs given to the constructor.
 */
#include "ClerkScreen.h"

#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

ClerkScreen::ClerkScreen(Gateway& db, const QString& branch, const QString& user, Dialogs& person)
    : context_{db, branch, person, status_, state_}, logic_(context_, table_, rosterModel_, user) {
    table_.WriteLineNumbers();
}

void ClerkScreen::OpenMonth(const QString& feeMonth) {
    state_.txtFEE_YM = SlashYearMonth(AdToRocYearMonth(feeMonth));
    logic_.selection.LoadClassList();
    grid_.ReRead();
}

QStringList ClerkScreen::ClassKeys() const {
    // The first entry stands for no class that ChooseClass could choose, as its index would be -1.
    return state_.ClassKeys.mid(1);
}

QString ClerkScreen::ClassName(const QString& classKey) const {
    // An unknown key has index -1, for which value() answers an empty name.
    return state_.ClassNames.value(state_.ClassKeys.indexOf(classKey));
}

void ClerkScreen::ChooseClass(const QString& classKey) {
    state_.cboCLASS.Choose(static_cast<int>(state_.ClassKeys.indexOf(classKey)) - 1);
    logic_.selection.ClassChosen();
    grid_.ReRead();
}

QString ClerkScreen::StudentOfRow(int row) const {
    return rosterModel_.Row(row).at(RosterModel::StudNo);
}

void ClerkScreen::ChooseStudent(int row) {
    logic_.roster.RowChanged(row);
    grid_.ReRead();
}

StudentMonth ClerkScreen::ShownMonth() const {
    return {state_.txtCLASS_NO, RocYearMonthToAd(state_.txtFEE_YM), state_.txtSTUD_NO};
}

QString ClerkScreen::WayOfRow(int row) {
    return QString::number(1 + row % 3);
}

int ClerkScreen::AmountOf(int serial, int row) {
    // Gives 100 to 999, so a line stays positive after the discount. Serial 2, row 3: 62 + 21 =
    // 83, hence 183. It depends on its arguments alone, so the stored amounts can be worked out
    // again later.
    return 100 + (serial * 31 + row * 7) % 900;
}

bool ClerkScreen::TypeAndSave(const QString& remark, const QStringList& kinds, int serial) {
    state_.txtREMK = remark;
    // The list of kinds must have an entry for each of these rows.
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) {
        const int amount = AmountOf(serial, row);
        table_.Cell(row, FeeLineTable::FeeKind) = kinds.at(row - 1);
        table_.Cell(row, FeeLineTable::FeeName) = QStringLiteral("費用 %1").arg(row);
        table_.Cell(row, FeeLineTable::FeeWay) = WayOfRow(row);
        table_.Cell(row, FeeLineTable::Amount) = FormatAmount(amount);
        // The discount is typed as a negative amount: 183 goes with -10 and a total of 173.
        table_.Cell(row, FeeLineTable::Discount) = FormatAmount(-Discount);
        table_.Cell(row, FeeLineTable::LineTotal) = FormatAmount(amount - Discount);
    }
    state_.Changed = 1;
    const bool saved = logic_.saving.SaveStudentFees();
    grid_.ReRead();
    return saved;
}
