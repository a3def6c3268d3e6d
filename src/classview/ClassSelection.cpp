/*
 * Keeps the month, the roll switch, the class list and the chosen index in step. Changing the
 * month or the switch goes through LoadClasses, which reads the list again and looks for the class
 * chosen before. The month is held in its shown form and converted when the database is asked.
 */
#include "ClassSelection.h"

#include "FeeMonthList.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"

void ClassSelection::Load(const QDate& today) {
    months_ = MonthList(today);
    month_ = months_.at(CurrentMonthEntry);
    // Cleared first, or LoadClasses would look for the old class in the new list and keep it.
    class_ = -1;
    LoadClasses();
}

bool ClassSelection::ChooseMonth(const QString& text) {
    if (!IsValidYearMonth(text)) {
        dialogs_.Show(QStringLiteral("收費年月 格式錯誤(YYMM)!!!!"), QStringLiteral("注意"),
                      MsgIcon::None);
        return false;
    }
    // Three characters such as 912 become 0912, the four-character YYMM form.
    const QString padded = text.size() == 3 ? u'0' + text : text;
    month_ = SlashYearMonth(padded);
    LoadClasses();
    return true;
}

void ClassSelection::ChooseOnRoll(bool onRoll) {
    onRoll_ = onRoll;
    LoadClasses();
}

void ClassSelection::ChooseClass(int index) {
    // An index outside the list is stored as -1, no class chosen.
    class_ = index >= 0 && index < classes_.size() ? index : -1;
}

bool ClassSelection::ChooseMonthAndClass(const QString& shownMonth, const QString& classKey) {
    if (!IsValidYearMonth(shownMonth) || classKey.isEmpty()) return false;
    const QString month = SlashYearMonth(shownMonth);
    // Each list is read into a local, and the members change only on a match, so a failed search
    // leaves the choice alone. A class in both lists is taken from those on roll.
    for (bool onRoll : {true, false}) {
        const QList<ClassEntry> classes =
            ReadClassList(db_, branch_, RocYearMonthToAd(month), onRoll);
        for (int i = 0; i < classes.size(); ++i) {
            if (classes.at(i).key != classKey) continue;
            month_ = month;
            onRoll_ = onRoll;
            classes_ = classes;
            class_ = i;
            return true;
        }
    }
    return false;
}

QString ClassSelection::ChosenFeeMonth() const {
    return RocYearMonthToAd(month_);
}

QStringList ClassSelection::ClassEntries() const {
    QStringList entries;
    for (const ClassEntry& entry : classes_) entries.append(entry.key + u'_' + entry.name);
    return entries;
}

// The chosen class is kept when the new list holds it.
void ClassSelection::LoadClasses() {
    // Taken before the list is replaced, because class_ is a position in the old list. With -1 the
    // key comes out empty.
    const QString chosen = ChosenClass().key;
    classes_ = ReadClassList(db_, branch_, ChosenFeeMonth(), onRoll_);
    class_ = -1;
    for (int i = 0; i < classes_.size(); ++i)
        if (classes_.at(i).key == chosen && !chosen.isEmpty()) class_ = i;
}
