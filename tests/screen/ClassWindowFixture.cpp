/*
 * Builds a small branch in a test database and opens the real class window on it, with helpers
 * that act on its controls as a clerk would. SetUp seeds classes, students and one fee line but
 * makes no window; a test calls Start for that and may call it again to play a restart. The
 * helpers work through Controls() and State(), so Start must come before them, and a student can
 * be chosen once the roster holds the class.
 */
#include "ClassWindowFixture.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>

#include "RemarkBox.h"
#include "StudentFinder.h"
#include "data/Queries.h"

void ClassWindowTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    db = std::make_unique<ScreenDatabase>();
    TF_REQUIRE_DATABASE(db->Database());
    db->Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("100"),
              QStringLiteral("20100901"), QString());
    db->Class(QStringLiteral("C2"), QStringLiteral("乙班"), QStringLiteral("100"),
              QStringLiteral("20100901"), QString());
    db->Class(QStringLiteral("C0"), QStringLiteral("舊班"), QStringLiteral("99"),
              QStringLiteral("20090901"), QStringLiteral("20100630"));
    db->Class(QStringLiteral("C3"), QStringLiteral("停班"), QStringLiteral("98"),
              QStringLiteral("20080901"), QStringLiteral("20090630"), QStringLiteral("2"));
    db->Student(QStringLiteral("S1"), QStringLiteral("王小明"));
    db->Student(QStringLiteral("S2"), QStringLiteral("李小華"));
    db->Student(QStringLiteral("S3"), QStringLiteral("王大同"));
    for (const char* student : {"S1", "S2", "S3"})
        db->Enrol(QStringLiteral("C1"), QString::fromLatin1(student), QStringLiteral("20100901"));
    db->Enrol(QStringLiteral("C2"), QStringLiteral("S1"), QStringLiteral("20100901"));
    db->Enrol(QStringLiteral("C0"), QStringLiteral("S2"), QStringLiteral("20090901"));
    db->Enrol(QStringLiteral("C3"), QStringLiteral("S3"), QStringLiteral("20080901"));
    db->FeeKind(QStringLiteral("A1"), QStringLiteral("學費"));
    // The one fee line: 12,000 for S1 in 201106. The 2,000 received below leave 10,000 to pay.
    db->Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
             QStringLiteral("0001"), QStringLiteral("A1"), QStringLiteral("1"),
             QStringLiteral("12000"), QStringLiteral("0"), QStringLiteral("12000"));
    db->Received(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                 QStringLiteral("1"), QStringLiteral("2000"));
    run.CmdToken2 = QStringLiteral("x");
    run.CmdToken4 = QStringLiteral("y");
    run.ConnectionMode = Gateway::DirectMode;
}

void ClassWindowTest::Start(const std::optional<OpeningChoice>& handedOver, const QString& userId,
                            const QString& branch) {
    // The old window goes before anything it uses is replaced: it was given a raw pointer to the
    // ChoiceMemory that is exchanged below.
    window.reset();
    run.UserId = userId;
    run.BranchCode = branch;
    run.Connection = db->ForwardingGateway();
    // The settings file stays the same within a test, so a second Start() finds what the first
    // window stored there.
    memory = std::make_unique<ChoiceMemory>(userId, branch,
                                            folder.filePath(QStringLiteral("settings.ini")));
    window = std::make_unique<frmTF40110>(run, person, [] { return QDate(2011, 6, 20); });
    // Set before Load() so that the remembered choices are at hand while the window loads.
    window->RememberChoices(memory.get());
    window->Load(handedOver);
}

void ClassWindowTest::ShowActive() {
    window->show();
    window->activateWindow();
    // The window system activates a window with a delay; keys sent before that could miss it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void ClassWindowTest::ChooseClass(const QString& key) {
    // ClassKeys counts from 1 and the combo box from 0: the key at index 1 is entry 0. An unknown
    // key gives -1 - 1 = -2 and fails the check below.
    const int entry = static_cast<int>(State().ClassKeys.indexOf(key)) - 1;
    ASSERT_GE(entry, 0) << key.toStdString();
    emit Controls().cboCLASS->activated(entry);
}

void ClassWindowTest::ChooseStudent(const QString& studNo) {
    QTableView* roster = Controls().grdTF40111;
    const auto* model = static_cast<const RosterModel*>(roster->model());
    // RosterRowOfStudent also counts from 1, so a result of 0 or less means the student is not in
    // the roster, and the model row is one lower.
    const int row = RosterRowOfStudent(*model, studNo);
    ASSERT_GT(row, 0) << studNo.toStdString();
    roster->setCurrentIndex(model->index(row - 1, 0));
}

void ClassWindowTest::EditRemark(const QString& text) {
    Controls().txtREMK->setPlainText(text);
    // Makes sure the edit was noticed as unsaved. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_EQ(State().Changed, 1);
}

QString ClassWindowTest::StoredRemark(const QString& studNo) {
    // MAX makes the query return exactly one row, also when the student has no TFT08 row or
    // several.
    return QueryScalar(db->Database().Db(),
                       QStringLiteral("SELECT MAX(REMK) FROM TFT08 WHERE STUD_NO = '") + studNo +
                           QStringLiteral("'"));
}
