/*
 * Writes one class's fee notices for one month to a PDF from the command line. RunNoticeBatch
 * calls WriteNotices under RunHandler; there the options are parsed, the class is found, its
 * notices are loaded and the file is written, in that order. A step that fails ends the run with a
 * message and NoticesRefused. Students left out do not keep the other notices from being written,
 * but they turn the status of an otherwise successful run into SomeLeftOut.
 */
#include "NoticeBatch.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "ClassLists.h"
#include "HandlerRun.h"
#include "NoticeLoader.h"
#include "NoticePdf.h"
#include "StatusReport.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "startup/RunContext.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// Refusals are told under "檢查"; a month typed in the wrong form under "注意", as every
// program of the suite tells it.
const QString Check = QStringLiteral("檢查");
const QString Attention = QStringLiteral("注意");

// Nobody watches a batch run's status bar.
class NoPanel : public StatusPanel {
  public:
    void ShowNow(const QString&) override {}
};

// "--name value" pairs; nullopt when an option is unknown or lacks its value.
std::optional<QHash<QString, QString>> ParseOptions(const QStringList& options) {
    static const QStringList known = {"--month", "--class", "--student", "--pdf"};
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < options.size(); i += 2) {
        // Options are read in steps of two, so "--month 115/12 --class" fails at index 2, where no
        // value follows. A repeated option is refused too, so that neither value silently replaces
        // the other.
        if (!known.contains(options.at(i)) || i + 1 >= options.size() ||
            values.contains(options.at(i)))
            return std::nullopt;
        values.insert(options.at(i), options.at(i + 1));
    }
    // Only --student may be absent. With no options at all the loop above does nothing and this
    // check refuses.
    if (values.value("--month").isEmpty() || values.value("--class").isEmpty() ||
        values.value("--pdf").isEmpty())
        return std::nullopt;
    return values;
}

// The keys of the branch's classes numbered `number` (CLASS_NO: "D01" of "114D01").
QStringList KeysNumbered(RunContext& run, const QString& number) {
    SqlStatement sql;
    sql << u"SELECT CLASS_KEY FROM TFM02 WHERE BRANCH=" << SqlText{NzText(run.BranchCode)}
        << u" AND CLASS_NO=" << SqlText{NzText(number)};
    QStringList keys;
    ForEachRow(run.Db(), sql,
               [&](const SharedResultSet& row) { keys.append(NzText(row.Field(0))); });
    return keys;
}

// The class of the month's list (on roll, else closed) with the key `wanted`, else the first
// of the list numbered `wanted`: the list gives the latest class year first.
std::optional<ClassEntry> FindClass(RunContext& run, const QString& feeMonth,
                                    const QString& wanted) {
    const QStringList numbered = KeysNumbered(run, wanted);
    // The on-roll list is searched completely, by key and then by number, before the closed one. A
    // class on roll that matches by number therefore wins over a closed class that matches by key.
    for (bool onRoll : {true, false}) {
        const QList<ClassEntry> classes =
            ReadClassList(run.Db(), run.BranchCode, RocYearMonthToAd(feeMonth), onRoll);
        for (const ClassEntry& entry : classes)
            if (entry.key == wanted) return entry;
        for (const ClassEntry& entry : classes)
            if (numbered.contains(entry.key)) return entry;
    }
    return std::nullopt;
}

int Refuse(Dialogs& person, const QString& text, const QString& title = Check) {
    person.Show(text, title, MsgIcon::Information);
    return NoticesRefused;
}

int WriteNotices(RunContext& run, Dialogs& person, StatusReport& status, const QStringList& options,
                 const QDate& today);

}  // namespace

bool IsNoticeBatch(const QStringList& arguments) {
    // With four words or fewer nothing is left here, and the answer is false.
    const QStringList options = arguments.mid(4);
    return std::any_of(options.cbegin(), options.cend(),
                       [](const QString& word) { return word.startsWith(u"--"); });
}

int RunNoticeBatch(RunContext& run, Dialogs& person, const QStringList& options,
                   const QDate& today) {
    NoPanel panel;
    StatusReport status(panel);
    // This value stands when a database error leaves WriteNotices before it returns, so such a run
    // ends with status 6.
    int result = NoticesRefused;
    RunHandler(person, status, [&] { result = WriteNotices(run, person, status, options, today); });
    return result;
}

namespace {

int WriteNotices(RunContext& run, Dialogs& person, StatusReport& status, const QStringList& options,
                 const QDate& today) {
    const auto values = ParseOptions(options);
    if (!values)
        return Refuse(person, QStringLiteral("用法：TF40140 <使用者> <代碼> <分校> <代碼> "
                                             "--month 115/12 --class <班級代號或班號> "
                                             "[--student <學號>] --pdf <檔名>"));
    const QString month = values->value("--month");
    if (!IsValidYearMonth(month))
        return Refuse(person, QStringLiteral("收費年月 格式錯誤(YYMM)!!!!"), Attention);
    const QString shownMonth = SlashYearMonth(month);
    const QString classKey = values->value("--class");
    const auto found = FindClass(run, shownMonth, classKey);
    if (!found)
        return Refuse(person, QStringLiteral("收費年月 %1 沒有班級 %2").arg(shownMonth, classKey));

    const NoticeSet set =
        LoadNotices(run.Db(), run.BranchCode, status,
                    {found->key, found->name, shownMonth, values->value("--student")});
    // Told before the outcome is known, so the names appear even when no notice can be printed or
    // the file cannot be written.
    if (!set.leftOut.isEmpty()) person.Show(LeftOutMessage(set), Attention, MsgIcon::Warning);
    // No file is written in this case. The status is 5 when students were left out, and 6 when
    // nobody had a fee line to print, as when --student names someone not on the class's roster.
    if (set.notices.isEmpty())
        return set.leftOut.isEmpty()
                   ? Refuse(person, QStringLiteral("班級 %1 於 %2 沒有可列印的繳費通知單")
                                        .arg(classKey, shownMonth))
                   : SomeLeftOut;
    const QString path = values->value("--pdf");
    if (!WriteNoticePdf(path, set, today))
        return Refuse(person, QStringLiteral("無法寫入檔案 %1").arg(path));
    std::printf(
        "%s\n",
        qUtf8Printable(
            QStringLiteral("已寫入 %1 份繳費通知單：%2").arg(set.notices.size()).arg(path)));
    return set.leftOut.isEmpty() ? NoticesWritten : SomeLeftOut;
}

}  // namespace
