/*
 * Generates a reproducible set of school rows around a given day and hands them to one RowWriter
 * per table. DemoBuilder::Write adds the fixed rows first, then walks the Plans table once per
 * class group: each class gets its members, each member one or two enrolments, and each enrolment
 * its fee lines, summaries and payments month by month. The methods share the student pool, the
 * current month and one random generator. Because every draw comes from that generator, adding,
 * dropping or reordering a draw changes the rows that follow.
 */
#include "DemoData.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <compare>
#include <random>

#include "DemoNames.h"
#include "RowWriter.h"

namespace {

const QString Branch = QStringLiteral("01");
const QString Clerk = QStringLiteral("demo");
constexpr unsigned Seed = 40110;

// A month counted from year 0, so that month arithmetic crosses years by itself.
struct Month {
    // Year * 12 + month - 1. November 2024 is 24298; three months on is 24301, which divides back
    // into 2025 and month 2.
    int index = 0;

    static Month Of(const QDate& date) { return {date.year() * 12 + date.month() - 1}; }
    int Year() const { return index / 12; }
    int Number() const { return index % 12 + 1; }
    QString Text() const {
        return QStringLiteral("%1%2")
            .arg(Year(), 4, 10, QChar(u'0'))
            .arg(Number(), 2, 10, QChar(u'0'));
    }
    // A day past the month's end falls on its last day: Day(30) of February 2025 is the 28th. Days
    // start at 1.
    QDate Day(int day) const {
        const QDate first(Year(), Number(), 1);
        return first.addDays(std::min(day, first.daysInMonth()) - 1);
    }
    // Takes negative offsets too; there is no operator-, so going back is written as `+ -1`.
    Month operator+(int months) const { return {index + months}; }
    auto operator<=>(const Month&) const = default;
};

QString DateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// 2025 gives "114". The text is not padded; it leads both student numbers and class keys.
QString RocYear(const QDate& date) {
    return QString::number(date.year() - 1911);
}

enum class ClassKind { Kindergarten, AfterSchoolCare, Lesson, Camp };

// A class, its months counted from the current month; a camp's months are calendar months
// (7 = July) of its season. endDay 0 means no end date (''), −1 the end date '0'.
struct ClassPlan {
    const char* number;
    const char* name;
    ClassKind kind;
    int startMonth;
    // Read as an end only when endDay is above 0, or for a camp as the season's length; otherwise
    // the value has no effect.
    int endMonth;
    int endDay;
    const char* status;
    int size;
};

// The order matters: the first two classes bring 54 new students into a group, which lets the
// lessons after them draw pupils from the pool. B02 ends on the 1st of next month, so the current
// month is its last; C01 ended three months ago, so its members all count as having completed it.
const ClassPlan Plans[] = {
    {"A01", "幼幼班甲班", ClassKind::Kindergarten, -8, 0, 0, "1", 28},
    {"A02", "小班乙班", ClassKind::Kindergarten, -8, 0, -1, "1", 26},
    {"B01", "兒童美語初級班", ClassKind::Lesson, -5, 6, 30, "1", 24},
    {"B02", "兒童美語中級班", ClassKind::Lesson, -17, 1, 1, "1", 22},  // gone next month
    {"C01", "珠心算班", ClassKind::Lesson, -14, -3, 20, "1", 18},      // ended
    {"C02", "作文班", ClassKind::Lesson, -2, 0, 0, "1", 20},
    {"D01", "國小安親班(低年級)", ClassKind::AfterSchoolCare, -20, 0, 0, "1", 34},
    {"D02", "國小安親班(高年級)", ClassKind::AfterSchoolCare, -20, 0, 0, "1", 32},
    {"E01", "數學資優班", ClassKind::Lesson, 1, 0, 0, "1", 15},  // starts next month
    {"F01", "暑期夏令營", ClassKind::Camp, 7, 8, 28, "2", 20},
    {"F02", "寒假冬令營", ClassKind::Camp, 1, 2, 15, "2", 16},
    {"G01", "鋼琴團體班", ClassKind::Lesson, -6, 12, 15, "1", 12},
};

struct FeeKind {
    const char* code;
    const char* name;
    const char* way;
    int amount;
};

// These amounts fill the fee kind table only. LinesFor sets its own, such as 5500 for B1 in
// after-school care, so a change here does not reach the fee lines. The codes and ways used there
// must stay in step with this list.
const FeeKind FeeKinds[] = {
    {"A1", "學費", "1", 18000},  {"A2", "註冊費", "1", 3000},  {"B1", "月費", "2", 4500},
    {"B2", "餐點費", "2", 1500}, {"B3", "交通費", "2", 1200},  {"C1", "教材費", "3", 1200},
    {"C2", "活動費", "3", 6500}, {"C3", "保險費", "1", 300},   {"D1", "才藝費", "2", 2000},
    {"Z1", "前期結轉", "2", 0},  {"Z3", "代收代付", "3", 350},
};

const QStringList MonthRemarks = {
    QStringLiteral("請於每月10日前繳費"),
    QStringLiteral("家長已電話確認"),
    QStringLiteral("本月請假一週"),
    QStringLiteral("轉帳繳費"),
};

struct Student {
    QString number;
    QString name;
    // Counts students from 1 across all groups. LinesFor and WriteFees take remainders of it, so a
    // student keeps the same discounts, and the same gap in the current month, in each class.
    int serial = 0;
};

struct SchoolClass {
    // Already passed through FromCurrentMonth, so a camp's months are offsets here, too.
    ClassPlan plan;
    QString key;
    Month start;
    Month lastFeeMonth;  // the last month the class runs in
};

struct Enrolment {
    // Index into pool_, not the student's serial.
    int student = 0;
    Month start;
    QString startDate;
    QString status;
    QString updateDate;
    Month updated;  // meaningful when updateDate is not empty

    // Whether the class roster of fee month `month` lists the student.
    bool Listed(const Month& month) const {
        // Status "0" lists from the start month on. Any other status lists up to the month before
        // the change: start in March and change in June give March, April and May. Without a date
        // of change the student is not listed at all.
        if (status == u"0") return start <= month;
        return !updateDate.isEmpty() && updated > month && start <= month;
    }
};

struct FeeLine {
    QString kind;
    QString way;
    int amount = 0;
    int discount = 0;
    QString remark;
};

class DemoBuilder {
  public:
    // Each column list fixes the order in which the matching Add calls pass their values, so the
    // two must change together. The writers take the parameter db because the member db_ is
    // declared after them and not yet bound. The gateway must outlive the builder.
    DemoBuilder(Gateway& db, const QDate& today, const DemoScale& scale)
        : scale_(scale),
          today_(today),
          current_(Month::Of(today)),
          random_(Seed),
          students_(db, QStringLiteral("TFM01"), {"BRANCH", "STUD_NO", "NAME_CHI"}),
          classes_(db, QStringLiteral("TFM02"),
                   {"BRANCH", "CLASS_KEY", "CLASS_NAME_CHI", "CLASS_NO", "CLASS_YEAR", "ST_DATE",
                    "END_DATE", "STATUS_CODE"}),
          enrolments_(db, QStringLiteral("TFT02"),
                      {"BRANCH", "CLASS_NO", "STUD_NO", "ST_DATE", "STATUS_CODE", "UPDATE_DATE"}),
          lines_(db, QStringLiteral("TFT08"),
                 {"BRANCH", "CLASS_NO", "FEE_YM", "STUD_NO", "DATA_SEQ", "FEE_KIND", "FEE_WAY",
                  "FEE_AMT", "DISC_AMT", "ADJ_AMT", "REMK", "REMK2", "ENTRY_ID", "ENTRY_DATE",
                  "ENTRY_TIME", "MODIFY_ID", "MODIFY_DATE", "MODIFY_TIME"}),
          summaries_(db, QStringLiteral("TFM05"),
                     {"BRANCH", "CLASS_NO", "FEE_YM", "FEE_WAY", "STUD_NO", "COLL_AMT", "PAY_AMT",
                      "MONTH_COLL_AMT", "MONTH_PAY_AMT", "ACCT_EMP", "ENTRY_ID", "ENTRY_DATE",
                      "ENTRY_TIME", "MODIFY_ID", "MODIFY_DATE", "MODIFY_TIME"}),
          flags_(db, QStringLiteral("TFM06"), {"BRANCH", "CLASS_NO", "STUD_NO", "PROC_YN"}),
          payments_(db, QStringLiteral("TFT09"),
                    {"BRANCH", "CLASS_NO", "FEE_YM", "STUD_NO", "FEE_WAY", "PAY_SEQ", "PAY_AMT",
                     "PAY_DATE", "ENTRY_ID", "ENTRY_DATE", "ENTRY_TIME"}),
          db_(db) {}

    DemoCounts Write() {
        WriteFixedRows();
        for (int group = 0; group < scale_.classGroups; ++group) WriteGroup(group);
        // Comes after the groups so that these students take the last serials; earlier, they would
        // shift the serials, and with them the discounts, of everyone else.
        for (int i = 0; i < 50; ++i) NewStudent(-36);  // former students without a class
        for (RowWriter* writer :
             {&students_, &classes_, &enrolments_, &lines_, &summaries_, &flags_, &payments_})
            writer->Flush();
        // Summary and flag rows are written too but not counted here.
        return {students_.Count(), classes_.Count(), enrolments_.Count(), lines_.Count(),
                payments_.Count()};
    }

  private:
    // Both ends are included, and low must not exceed high. The standard fixes the output of
    // mt19937 but not that of std::uniform_int_distribution, so the plain remainder keeps the
    // draws equal across standard libraries.
    int Between(int low, int high) { return low + static_cast<int>(random_() % (high - low + 1)); }
    // One draw per call, 0 to 99. Where a condition before it short-circuits, no draw is taken.
    bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }

    void WriteFixedRows() {
        RowWriter test(db_, QStringLiteral("TCM00"), {"SYS_ID", "SYS_NAME"});
        test.Add({QStringLiteral("TF"), QStringLiteral("學雜費管理系統")});
        test.Flush();
        RowWriter remoteTest(db_, QStringLiteral("FNC01"), {"FUNC_ID", "FUNC_NAME"});
        remoteTest.Add({QStringLiteral("TF40110"), QStringLiteral("學生收費資料維護")});
        remoteTest.Flush();

        RowWriter users(db_, QStringLiteral("PMC01"), {"USER_ID", "USER_NAME"});
        users.Add({QStringLiteral("demo"), QStringLiteral("示範使用者")});
        users.Add({QStringLiteral("guest"), QStringLiteral("訪客")});
        users.Flush();
        // Rights hang on groups, not on users: demo reaches four programs through OFFICE, guest
        // only TF40140 through VIEWER.
        RowWriter groups(db_, QStringLiteral("PMT03"), {"USER_ID", "GROUP_ID"});
        groups.Add({QStringLiteral("demo"), QStringLiteral("OFFICE")});
        groups.Add({QStringLiteral("guest"), QStringLiteral("VIEWER")});
        groups.Flush();
        RowWriter rights(db_, QStringLiteral("PMT01"), {"GROUP_ID", "PROG_ID"});
        for (const char* program : {"TF40110", "TF40120", "TF40130", "TF40140"})
            rights.Add({QStringLiteral("OFFICE"), QString::fromLatin1(program)});
        rights.Add({QStringLiteral("VIEWER"), QStringLiteral("TF40140")});
        rights.Flush();

        RowWriter kinds(db_, QStringLiteral("TFC05"),
                        {"BRANCH", "FEE_KIND", "FEE_KIND_DESC", "FEE_WAY", "FEE_AMT"});
        for (const FeeKind& kind : FeeKinds) {
            kinds.Add({Branch, QString::fromLatin1(kind.code), QString::fromUtf8(kind.name),
                       QString::fromLatin1(kind.way), QString::number(kind.amount)});
            // Another branch names its fees differently: only the run's branch may show.
            kinds.Add({QStringLiteral("02"), QString::fromLatin1(kind.code),
                       QString::fromUtf8(kind.name) + QStringLiteral("(分校)"),
                       QString::fromLatin1(kind.way), QString::number(kind.amount + 100)});
        }
        kinds.Flush();
    }

    // Takes the first month as an offset from the current one and returns the index in pool_. In
    // May 2025 an offset of -8 means September 2024, so serial 1 gets number "11300001". The
    // serial runs on across years and groups, which keeps numbers distinct; this needs Count() to
    // rise with each Add, before any Flush.
    int NewStudent(int firstMonth) {
        const int serial = static_cast<int>(students_.Count()) + 1;
        const QString number = RocYear((current_ + firstMonth).Day(1)) +
                               QStringLiteral("%1").arg(serial, 5, 10, QChar(u'0'));
        pool_.append({number, DemoStudentName(random_), serial});
        students_.Add({Branch, number, pool_.last().name});
        return static_cast<int>(pool_.size()) - 1;
    }

    void WriteGroup(int group) {
        // Draws for existing pupils start here, so no student is shared between groups.
        const qsizetype firstOfGroup = pool_.size();
        for (const ClassPlan& listed : Plans) {
            const ClassPlan plan = FromCurrentMonth(listed);
            SchoolClass schoolClass = MakeClass(plan, group);
            QList<int> members;
            while (members.size() < plan.size) {
                // Lessons draw many of their pupils from the group's other classes.
                const bool existing = plan.kind == ClassKind::Lesson &&
                                      pool_.size() - firstOfGroup > 40 && Chance(40);
                const int student =
                    existing ? static_cast<int>(firstOfGroup) +
                                   Between(0, static_cast<int>(pool_.size() - firstOfGroup) - 1)
                             : NewStudent(plan.startMonth);
                // A pupil drawn twice is dropped and the loop draws again, so the class reaches
                // exactly plan.size different members.
                if (!members.contains(student)) members.append(student);
            }
            for (int student : members) WriteMember(schoolClass, student);
        }
    }

    // A camp runs in the latest of its seasons that has begun, so the summer camp is in summer
    // whatever today is.
    ClassPlan FromCurrentMonth(ClassPlan plan) const {
        if (plan.kind != ClassKind::Camp) return plan;
        const int length = plan.endMonth - plan.startMonth;
        // Months since the season last began. In May the summer camp gives (5 - 7 + 12) % 12 = 10,
        // so it starts at -10, last July; in July itself it gives 0. Adding 12 keeps the remainder
        // from turning negative.
        plan.startMonth = -((current_.Number() - plan.startMonth + 12) % 12);
        // Keeps the season's length, so one that crosses the new year would have to be listed as
        // 12 to 14, not 12 to 2.
        plan.endMonth = plan.startMonth + length;
        return plan;
    }

    SchoolClass MakeClass(const ClassPlan& plan, int group) {
        // Group 0 keeps the plain number "A01", group 1 gets "A01-1", so that class keys differ
        // between groups.
        const QString number =
            group == 0 ? QString::fromLatin1(plan.number)
                       : QString::fromLatin1(plan.number) + u'-' + QString::number(group);
        const Month start = current_ + plan.startMonth;
        const QDate startDate = start.Day(plan.kind == ClassKind::Lesson ? 5 : 1);
        const QString key = RocYear(startDate) + number;
        QString endDate;
        // Classes without a real end date, including those with '0', run through next month, the
        // last one WriteFees looks at.
        Month last = current_ + 1;
        if (plan.endDay == -1) endDate = QStringLiteral("0");
        if (plan.endDay > 0) {
            const Month end = current_ + plan.endMonth;
            endDate = DateText(end.Day(plan.endDay));
            // A class that ends on the 1st does not run in that month: an end on 1 June makes May
            // its last fee month.
            last = plan.endDay == 1 ? end + -1 : end;
        }
        classes_.Add({Branch, key, QString::fromUtf8(plan.name), number, RocYear(startDate),
                      DateText(startDate), endDate, QString::fromLatin1(plan.status)});
        return {plan, key, start, last};
    }

    void WriteMember(const SchoolClass& schoolClass, int student) {
        QList<Enrolment> enrolments = {MakeEnrolment(schoolClass, student)};
        // The append below may move the list's storage, so `first` must not be read after it.
        const Enrolment& first = enrolments.first();
        // Some who left come back a month later: the roster shows the later start.
        if (first.status == u"1" && !first.updateDate.isEmpty() && Chance(20) &&
            first.updated + 1 <= current_ + 1)
            enrolments.append({student,
                               first.updated + 1,
                               DateText((first.updated + 1).Day(1)),
                               QStringLiteral("0"),
                               QString(),
                               {}});
        bool anyLines = false;
        for (const Enrolment& enrolment : enrolments) {
            enrolments_.Add({Branch, schoolClass.key, pool_[student].number, enrolment.startDate,
                             enrolment.status, enrolment.updateDate});
            // `|=` calls WriteFees for every enrolment; `||` would skip the second one's fees once
            // the first had some.
            anyLines |= WriteFees(schoolClass, enrolment);
        }
        // One flag row per class and student, even when there are two enrolments.
        flags_.Add({Branch, schoolClass.key, pool_[student].number,
                    anyLines ? QStringLiteral("Y") : QStringLiteral("N")});
    }

    Enrolment MakeEnrolment(const SchoolClass& schoolClass, int student) {
        Enrolment e;
        e.student = student;
        e.start = schoolClass.start;
        QDate startDate = schoolClass.start.Day(1);
        if (schoolClass.plan.kind != ClassKind::Camp && Chance(15)) {
            // Joined after the class began.
            e.start = std::min(schoolClass.start + Between(1, 4), current_ + 1);
            e.start = std::min(e.start, schoolClass.lastFeeMonth);
            // Day 28 exists in every month, so Day() has nothing to cut back.
            startDate = e.start.Day(Between(1, 28));
        }
        e.startDate = DateText(startDate);
        e.status = QStringLiteral("0");
        if (schoolClass.lastFeeMonth < current_) {
            // The class is over: everyone completed it, recorded the month after its end.
            e.status = QStringLiteral("3");
            // The month after the end, because Listed stops before the month of change: the
            // class's last month is still listed.
            e.updated = schoolClass.lastFeeMonth + 1;
            e.updateDate = DateText(e.updated.Day(1));
            return e;
        }
        // One draw decides both status and date: 0 to 7 left, 8 to 12 paused, the rest stay
        // enrolled.
        const int draw = Between(0, 99);
        if (draw < 13) {
            e.status = draw < 8 ? QStringLiteral("1") : QStringLiteral("2");  // left / paused
            // At least one month after the start, so that a dated change leaves the start month
            // listed.
            e.updated = std::max(current_ + Between(-6, 0), e.start + 1);
            // Old rows of the suite sometimes lack the date of the change.
            if (draw < 11) e.updateDate = DateText(e.updated.Day(Between(5, 25)));
        }
        return e;
    }

    // The fee lines of one enrolment's months; true when any were written.
    bool WriteFees(const SchoolClass& schoolClass, const Enrolment& enrolment) {
        bool any = false;
        // With the default of 12 the window spans at most 14 months: twelve past ones, the current
        // and the next. A class that ended before the window has from > to, and the loop does not
        // run.
        const Month from = std::max(schoolClass.start, current_ + -scale_.historyMonths);
        const Month to = std::min(schoolClass.lastFeeMonth, current_ + 1);
        for (Month month = from; month <= to; month = month + 1) {
            if (!enrolment.Listed(month)) continue;
            // In the current month one student in ten has no lines yet, never the first of a
            // class, so that the demo's first look meets a filled grid.
            const int serial = pool_[enrolment.student].serial;
            // The current month depends on the serial alone and takes no draw; past months are
            // filled in 92 of 100 cases, next month in 30.
            const bool due =
                month == current_ ? serial % 10 != 5 : Chance(month < current_ ? 92 : 30);
            if (!due) continue;
            WriteMonth(schoolClass, enrolment, month, LinesFor(schoolClass, enrolment, month));
            any = true;
        }
        return any;
    }

    QList<FeeLine> LinesFor(const SchoolClass& schoolClass, const Enrolment& enrolment,
                            const Month& month) {
        const int serial = pool_[enrolment.student].serial;
        const bool firstMonth = month == enrolment.start;
        // The entry fees fall due in February, in August and in the student's own first month.
        // Someone who returns has a new start month and is charged them again.
        const bool semesterStart = month.Number() == 2 || month.Number() == 8 || firstMonth;
        const bool sibling = serial % 10 == 3;
        const bool hardship = serial % 25 == 7;
        QList<FeeLine> lines;
        const auto add = [&lines](const char* kind, const char* way, int amount) {
            lines.append({QString::fromLatin1(kind), QString::fromLatin1(way), amount, 0, {}});
        };
        switch (schoolClass.plan.kind) {
            case ClassKind::Kindergarten:
                if (semesterStart) {
                    add("A1", "1", 18000);
                    add("C3", "1", 300);
                }
                add("B1", "2", 4500);
                add("B2", "2", 1500);
                break;
            case ClassKind::AfterSchoolCare:
                if (semesterStart) {
                    add("A2", "1", 3000);
                    add("C1", "3", 1200);
                }
                add("B1", "2", 5500);
                add("B2", "2", 1800);
                if (serial % 3 == 0) add("B3", "2", 1200);
                break;
            case ClassKind::Lesson:
                // Every third month from the student's own start: March, June, September. Listed
                // has made sure that the month is not before the start, so the difference is not
                // negative.
                if ((month.index - enrolment.start.index) % 3 == 0) add("C1", "3", 800);
                // 2000, 2400, 2800 or 3200. It rests on the class's start, not the student's, so
                // that all pupils of a class pay the same.
                add("D1", "2", 2000 + (schoolClass.start.index % 4) * 400);
                break;
            case ClassKind::Camp:
                if (firstMonth) {
                    add("C2", "3", 6500);
                    add("C3", "1", 300);
                }
                break;
        }
        // Runs before Z1 and Z3 are added, so those carry no discount. Discounts are negative and
        // get added to the amount: a sibling's 4500 becomes 4000.
        for (FeeLine& line : lines) {
            if (sibling && (line.kind == u"B1" || line.kind == u"D1")) {
                line.discount = -500;
                line.remark = QStringLiteral("兄弟姊妹優惠");
            }
            if (hardship && (line.kind == u"A1" || line.kind == u"A2")) {
                line.discount = -1000;
                line.remark = QStringLiteral("清寒減免");
            }
        }
        if (Chance(4)) {
            const bool overpaid = Chance(50);
            // Invented amounts, not worked out from the payments of the month before. An
            // overpayment is a negative line and lowers the total of way 2.
            lines.append({QStringLiteral("Z1"), QStringLiteral("2"), overpaid ? -450 : 300, 0,
                          overpaid ? QStringLiteral("上月溢繳") : QStringLiteral("上月未繳")});
        }
        if (Chance(5))
            lines.append(
                {QStringLiteral("Z3"), QStringLiteral("3"), 350, 0, QStringLiteral("代收團保費")});
        return lines;
    }

    void WriteMonth(const SchoolClass& schoolClass, const Enrolment& enrolment, const Month& month,
                    const QList<FeeLine>& lines) {
        // A camp charges its fees in the first month only, so its later months often arrive here
        // with no lines.
        if (lines.isEmpty()) return;
        const QString student = pool_[enrolment.student].number;
        const QString monthText = month.Text();
        // Three days before the month begins, but not after today: lines for June 2025 are dated
        // 29 May, or 10 May when that is today.
        const QString entryDate = DateText(std::min(month.Day(1).addDays(-3), today_));
        const QString entryTime = QStringLiteral("%1%2")
                                      .arg(Between(8, 17), 2, 10, QChar(u'0'))
                                      .arg(Between(0, 59), 2, 10, QChar(u'0')) +
                                  QStringLiteral("00");
        // One remark for all lines of the month. The range 0 to 3 must match the four entries of
        // MonthRemarks.
        const QString remark = Chance(12) ? MonthRemarks[Between(0, 3)] : QString();
        int sequence = 0;
        // Indexed by fee way 1 to 3, with slot 0 unused. A way above 3 would write past the end,
        // so a new way needs larger arrays and a longer loop below.
        int wayTotals[4] = {};
        int wayZ3[4] = {};
        for (const FeeLine& line : lines) {
            // A semester fee of 18000 with a discount of -1000 gives 17000, stored as ADJ_AMT and
            // summed per way.
            const int total = line.amount + line.discount;
            lines_.Add({Branch, schoolClass.key, monthText, student,
                        QStringLiteral("%1").arg(++sequence, 4, 10, QChar(u'0')), line.kind,
                        line.way, line.amount, line.discount, total, remark, line.remark, Clerk,
                        entryDate, entryTime, Clerk, entryDate, entryTime});
            (line.kind == u"Z3" ? wayZ3 : wayTotals)[line.way.toInt()] += total;
        }
        for (int way = 1; way <= 3; ++way) {
            // Asks whether lines exist, not whether the total differs from zero, so a way that
            // holds only an overpayment of -450 still gets its summary row.
            const bool hasOrdinary = std::any_of(
                lines.begin(), lines.end(),
                [way](const FeeLine& l) { return l.way.toInt() == way && l.kind != u"Z3"; });
            const QString wayText = QString::number(way);
            if (hasOrdinary) {
                const int paid = Paid(month, wayTotals[way]);
                if (paid > 0) {
                    // Paid by the tenth, and never after today.
                    const QString payDate = DateText(std::min(month.Day(10), today_));
                    payments_.Add({Branch, schoolClass.key, monthText, student, wayText,
                                   QStringLiteral("0001"), paid, payDate, Clerk, payDate,
                                   entryTime});
                }
                // This table lists the fee way before the student, while the payments list the
                // student first. The whole payment goes into PAY_AMT, and MONTH_PAY_AMT stays 0.
                summaries_.Add({Branch, schoolClass.key, monthText, wayText, student,
                                wayTotals[way], paid, wayTotals[way], 0, Clerk, Clerk, entryDate,
                                entryTime, Clerk, entryDate, entryTime});
            }
            // Z3 money gets a summary row of its own, told apart from the ordinary row of the same
            // way by "Z3" in MODIFY_ID. It takes no part in the payments.
            if (wayZ3[way] != 0)
                summaries_.Add({Branch, schoolClass.key, monthText, wayText, student, wayZ3[way], 0,
                                wayZ3[way], 0, Clerk, Clerk, entryDate, entryTime,
                                QStringLiteral("Z3"), entryDate, entryTime});
        }
    }

    // What has been paid of a fee way's receivable: past months mostly in full, this month
    // by some, later months by nobody.
    int Paid(const Month& month, int receivable) {
        // Nothing is paid on a zero or negative total, and no draw is taken then.
        if (receivable <= 0 || month > current_) return 0;
        const int draw = Between(0, 99);
        // Draws 0 to 87 pay in full, 88 to 91 half, the last eight nothing: 5500 gives 5500, 2750
        // or 0.
        if (month < current_) return draw < 88 ? receivable : draw < 92 ? receivable / 2 : 0;
        return draw < 30 ? receivable : 0;
    }

    DemoScale scale_;
    QDate today_;
    Month current_;
    std::mt19937 random_;
    // Only ever appended to, since enrolments and member lists refer to students by index.
    QList<Student> pool_;
    RowWriter students_, classes_, enrolments_, lines_, summaries_, flags_, payments_;
    Gateway& db_;
};

}  // namespace

DemoCounts WriteDemoData(Gateway& db, const QDate& today, const DemoScale& scale) {
    return DemoBuilder(db, today, scale).Write();
}
