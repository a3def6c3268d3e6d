/*
 * Fills a test database with one small class and reads its stored rows back as texts. Seed comes
 * first: the other helpers write to and read from class C1, whose students and fee kinds it
 * inserts. Stored adds fee lines one at a time, the two month builders are made of such calls, and
 * Lines and Summary let a test compare what the program under test left in TFT08 and TFM05.
 */
#include "ClassFixture.h"

#include "text/TextRoutines.h"

ClassFixture::ClassFixture(const Backend& backend) : SuiteDatabase(backend) {}

void ClassFixture::Seed() {
    AllowDemoUser();
    Database().Exec(QStringLiteral("insert into PMT01 values ('OFFICE', 'TF40130')"));
    Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("97"),
          QStringLiteral("20080801"), QString());
    const std::pair<const char*, const char*> students[] = {
        {"S1", "王小明"}, {"S2", "李小華"}, {"S3", "張大同"}, {"S4", "陳美玲"}};
    for (const auto& [number, name] : students) {
        Student(QString::fromUtf8(number), QString::fromUtf8(name));
        Enrol(QStringLiteral("C1"), QString::fromUtf8(number), QStringLiteral("20080901"));
    }
    // X9 is left out, so tests can use it as a kind the branch does not list.
    for (const char* kind : {"A1", "B2", "C3", "Z1", "Z3"})
        FeeKind(QString::fromLatin1(kind), QStringLiteral("費") + QString::fromLatin1(kind));
}

void ClassFixture::Stored(const QString& month, const QString& student, const QString& seq,
                          const QString& kind, const QString& way, const QString& amount,
                          const QString& discount, const QString& lineRemark) {
    Line(QStringLiteral("C1"), month, student, seq, kind, way, amount, discount,
         PlainNumber(TextValue(amount) + TextValue(discount)), QString(), lineRemark);
}

void ClassFixture::PartlyPaidMonth() {
    Stored(Month, "S1", "0001", "A1", "1", "3000", "-500");
    Stored(Month, "S1", "0002", "B2", "2", "1200");
    Payment("C1", Month, "S1", "1", "0001", "2500");
    Stored(Month, "S2", "0001", "C3", "3", "800");
}

void ClassFixture::ManyLines(const QString& month, const QString& student, int count) {
    for (int k = 1; k <= count; ++k) {
        // The kind is inserted before the line that uses it; k = 1 gives K01 and 0001, and the
        // zeros keep text order equal to number order.
        const QString kind = QStringLiteral("K%1").arg(k, 2, 10, QChar(u'0'));
        FeeKind(kind, QStringLiteral("雜費%1").arg(k));
        Stored(month, student, QStringLiteral("%1").arg(k, 4, 10, QChar(u'0')), kind, "1", "10");
    }
}

QStringList ClassFixture::Lines(const QString& student, const QString& month) {
    return Rows(QStringLiteral("SELECT DATA_SEQ,FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,"
                               "REMK2,ENTRY_ID,ENTRY_DATE,ENTRY_TIME FROM TFT08 WHERE BRANCH='01' "
                               "AND CLASS_NO='C1' AND FEE_YM='%1' AND STUD_NO='%2' ORDER BY "
                               "DATA_SEQ")
                    .arg(month, student));
}

QStringList ClassFixture::Summary(const QString& student, const QString& month) {
    return Rows(QStringLiteral("SELECT FEE_WAY,COLL_AMT,PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,"
                               "MODIFY_ID FROM TFM05 WHERE BRANCH='01' AND CLASS_NO='C1' AND "
                               "FEE_YM='%1' AND STUD_NO='%2' ORDER BY FEE_WAY,MODIFY_ID")
                    .arg(month, student));
}
