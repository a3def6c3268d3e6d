/*
 * Does the class overview's work from command words, without its window. RunClassViewBatch runs
 * Work inside RunHandler; Work parses the words, finds the month and class, reads the students and
 * then either copies the previous month or writes the owed list. Input that does not fit ends in
 * Refuse before anything is written. Each path yields the number that RunClassViewBatch returns as
 * the exit status.
 */
#include "ClassViewBatch.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "ClassExport.h"
#include "ClassMonth.h"
#include "ClassSelection.h"
#include "FillPlan.h"
#include "FillRun.h"
#include "FillText.h"
#include "data/DbError.h"
#include "look/HandlerRun.h"
#include "look/StatusReport.h"
#include "startup/RunContext.h"
#include "startup/StartUp.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"

namespace {

const QString Title = QStringLiteral("檢查");

// Nobody watches a batch run's status bar.
class NoPanel : public StatusPanel {
  public:
    void ShowNow(const QString&) override {}
};

// An empty text stands for "not given", which ParseOptions relies on to find missing and repeated
// options.
struct Options {
    QString month;
    QString classKey;
    bool copyPrevious = false;
    QString owedCsv;
    QStringList students;
    bool preview = false;
};

// nullopt when an option is unknown, lacks its value, or the work is not one of the two.
std::optional<Options> ParseOptions(const QStringList& words) {
    Options options;
    // The options that take one value and may occur once, each pointing at its member of the local
    // `options`. The pointers are used only while that local lives.
    QHash<QString, QString*> single{{QStringLiteral("--month"), &options.month},
                                    {QStringLiteral("--class"), &options.classKey},
                                    {QStringLiteral("--owed-csv"), &options.owedCsv}};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == u"--copy-previous") {
            options.copyPrevious = true;
            continue;
        }
        if (word == u"--preview") {
            options.preview = true;
            continue;
        }
        // The two switches are dealt with above, so from here on a word needs a value after it.
        // Being the last word is an error.
        if (i + 1 >= words.size()) return std::nullopt;
        // The step of i passes over the value, so the loop does not read it as an option.
        const QString& value = words.at(++i);
        // May be repeated; the numbers gather in the order given.
        if (word == u"--student") {
            options.students.append(value);
            continue;
        }
        QString* target = single.value(word);
        // No target means an unknown word, and a filled target means the option was given twice.
        // An empty value is refused because it would look like an option not given.
        if (!target || !target->isEmpty() || value.isEmpty()) return std::nullopt;
        *target = value;
    }
    // The comparison demands exactly one of the two works: with both it is true == true and with
    // neither false == false, and each is refused. A preview goes with copying alone.
    if (options.month.isEmpty() || options.classKey.isEmpty() ||
        options.copyPrevious == !options.owedCsv.isEmpty() ||
        (options.preview && !options.copyPrevious))
        return std::nullopt;
    return options;
}

// Tells the person and yields the refusal status, so that a caller can return the call itself.
int Refuse(Dialogs& person, const QString& text, const QString& title = Title) {
    person.Show(text, title, MsgIcon::Information);
    return ClassViewRefused;
}

void Print(const QString& line) {
    // Written as UTF-8 whatever the locale. The converted bytes live until the end of this
    // statement, which is long enough for printf.
    std::printf("%s\n", qUtf8Printable(line));
}

// Plans the copy for the rows given and then prints or writes it. Its status ranks a failed write
// above skipped students, and those above plain success.
int CopyPrevious(RunContext& run, Dialogs& person, const Options& options, const ClassEntry& chosen,
                 const QString& feeMonth, const QList<StudentRow>& rows,
                 const std::function<QDateTime()>& now) {
    const FillSource source;
    const QList<StudentFill> plan =
        PlanClass(run.Db(), run.BranchCode, chosen.key, feeMonth, rows, source);
    // A student who is filled but has something left out counts too: with 20 students written and
    // one of them lacking a line, the status is still SomeSkipped.
    const bool partial = std::any_of(plan.cbegin(), plan.cend(), [](const StudentFill& fill) {
        return !fill.Fills() || !fill.leftOut.isEmpty();
    });
    // Returns before FillRun is created, so a preview writes nothing, yet its status already tells
    // whether the plan is complete.
    if (options.preview) {
        for (const StudentFill& fill : plan) Print(FillLine(fill));
        return partial ? SomeSkipped : ClassViewDone;
    }
    const QList<FillResult> results =
        FillRun(run.Db(), run.BranchCode, run.UserId, now).Run(chosen.key, feeMonth, source, plan);
    // Starts from the plan and can only be raised: a student whom the plan would fill may still
    // come back from the run as skipped.
    bool skipped = partial;
    bool failed = false;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const FillResult& result = results.at(i);
        const QString who = result.studNo + u' ' + result.name + QStringLiteral("：");
        switch (result.outcome) {
            case FillResult::Written:
                // Takes the plan's line at the same position, so the results must come in the
                // order of the plan.
                Print(FillLine(plan.at(i)));
                break;
            case FillResult::Skipped:
                skipped = true;
                Print(who + QStringLiteral("略過，") + result.reason);
                break;
            case FillResult::NotWritten:
                failed = true;
                Print(who + QStringLiteral("未寫入，") + result.reason);
                break;
        }
    }
    // One student not written is enough for this status, even when others were written. The person
    // gets the full report besides the lines printed above.
    if (failed) {
        person.Show(FillReport(results), QStringLiteral("注意"), MsgIcon::Warning);
        return NotConnected;
    }
    return skipped ? SomeSkipped : ClassViewDone;
}

int Work(RunContext& run, Dialogs& person, const QStringList& words,
         const std::function<QDateTime()>& now) {
    const auto options = ParseOptions(words);
    if (!options)
        return Refuse(person, QStringLiteral("用法：TF40130 <使用者> <代碼> <分校> <代碼> "
                                             "--month 115/12 --class <班級代號> "
                                             "(--copy-previous | --owed-csv <檔名>) "
                                             "[--student <學號>]... [--preview]"));
    ClassSelection selection(run.Db(), run.BranchCode, person);
    // ChooseMonthAndClass would turn down a bad month too, but with the same false as for a
    // missing class. Testing it here lets the two be told apart.
    if (!IsValidYearMonth(options->month))
        // A month in the wrong form is told under 注意, as everywhere in the suite.
        return Refuse(person, QStringLiteral("收費年月 格式錯誤(YYMM)!!!!"),
                      QStringLiteral("注意"));
    const QString shownMonth = SlashYearMonth(options->month);
    if (!selection.ChooseMonthAndClass(shownMonth, options->classKey))
        return Refuse(person,
                      QStringLiteral("收費年月 %1 沒有班級 %2").arg(shownMonth, options->classKey));
    const ClassEntry chosen = selection.ChosenClass();
    const QString feeMonth = selection.ChosenFeeMonth();
    // With no --student the list is empty and the whole class is read.
    const QList<StudentRow> rows =
        ReadClassMonth(run.Db(), run.BranchCode, chosen.key, feeMonth, options->students);
    // ReadClassMonth drops unknown numbers without a word, so they are looked for here. One number
    // that is not in the class refuses the whole run before anything is written.
    for (const QString& student : options->students)
        if (std::none_of(rows.cbegin(), rows.cend(),
                         [&](const StudentRow& row) { return row.studNo == student; }))
            return Refuse(
                person,
                QStringLiteral("班級 %1 於 %2 沒有學生 %3").arg(chosen.key, shownMonth, student));
    if (options->copyPrevious)
        return CopyPrevious(run, person, *options, chosen, feeMonth, rows, now);
    const ClassMonthTitle title{run.BranchCode, chosen.key, chosen.name, shownMonth};
    // OwedCsv picks out those who owe by itself, so it gets all rows. A class where nobody owes
    // still gives a file, with headings only.
    if (!WriteFile(options->owedCsv, OwedCsv(title, rows)))
        return Refuse(person, QStringLiteral("無法寫入檔案 %1").arg(options->owedCsv));
    Print(QStringLiteral("已寫入 %1 位未繳學生：%2").arg(Owing(rows).size()).arg(options->owedCsv));
    return ClassViewDone;
}

}  // namespace

bool IsClassViewBatch(const QStringList& arguments) {
    // The first four words are passed over, so a token that begins with dashes does not count.
    // With four words or fewer the rest is empty and the answer is false.
    const QStringList options = arguments.mid(4);
    return std::any_of(options.cbegin(), options.cend(),
                       [](const QString& word) { return word.startsWith(u"--"); });
}

int RunClassViewBatch(RunContext& run, Dialogs& person, const QStringList& options,
                      const std::function<QDateTime()>& now) {
    NoPanel panel;
    StatusReport status(panel);
    // Set beforehand: if an exception leaves Work, the assignment below is not reached and this
    // status stands.
    int result = NotConnected;
    RunHandler(person, status, [&] { result = Work(run, person, options, now); });
    return result;
}
