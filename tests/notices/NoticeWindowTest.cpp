/*
 * Drives the notice window on SQLite demo data through its own methods and reads the outcome from
 * its combo boxes, the print preview or the saved PDF. The date and the choice of file come from
 * functions the fixture hands in, so neither the clock nor a file dialog takes part. A preview
 * blocks its caller, so the tests queue a timer beforehand that inspects the dialog and rejects
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <optional>

#include "DemoData.h"
#include "NoticeFixture.h"
#include "SuiteDatabase.h"
#include "frmTF40140.h"

namespace {

const QDate Today(2026, 12, 22);

class NoticeWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database.Database());
        WriteDemoData(database.Database().Db(), Today);
        ASSERT_TRUE(database.StartUp("TF40140"));
        window = std::make_unique<frmTF40140>(
            database.Run(), person, [] { return Today; },
            [this](const QString& suggested) {
                // Keeps the suggested name for the test to check and answers with a path in the
                // temporary directory, as if the person had chosen it.
                suggestedFile = suggested;
                return out.filePath(QStringLiteral("chosen.pdf"));
            });
        window->Load();
        window->show();
    }
    // Gives the index of the class in the list, or -1 if it is absent. The underscore belongs to
    // the comparison: without it 114D01 would also match a longer key such as 114D011.
    int ClassEntry(const QString& key) const {
        const QStringList entries = window->Selection().ClassEntries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].startsWith(key + u'_')) return i;
        return -1;
    }
    QComboBox* Combo(const char* name) const {
        return window->findChild<QComboBox*>(QString::fromLatin1(name));
    }

    SuiteDatabase database{Backend{QStringLiteral("sqlite")}};
    ScriptedDialogs person;
    QTemporaryDir out;
    QString suggestedFile;
    // Declared last and so destroyed first, while the database it was given and the members its
    // file callback uses still exist.
    std::unique_ptr<frmTF40140> window;
};

TEST_F(NoticeWindowTest, OpensOnTheCurrentMonthWithTheClassesOnRoll) {
    EXPECT_EQ(Combo("cboFEE_YM")->currentText(), QStringLiteral("115/12"));
    EXPECT_GE(ClassEntry(QStringLiteral("114D01")), 0);
    EXPECT_LT(ClassEntry(QStringLiteral("114C01")), 0) << "an ended class is not on roll";
    EXPECT_EQ(Combo("cboCLASS")->currentIndex(), 0);
    EXPECT_EQ(Combo("cboSTUDENT")->itemText(0), QStringLiteral("全部學生"));
    EXPECT_GT(Combo("cboSTUDENT")->count(), 10);
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(NoticeWindowTest, PreviewShowsOnePagePerStudentWithLines) {
    const int entry = ClassEntry(QStringLiteral("114D01"));
    ASSERT_GE(entry, 0);
    window->ChooseClass(entry);
    // Entry 0 stands for all students and is not counted.
    const int students = Combo("cboSTUDENT")->count() - 1;
    // Stays -1 if no preview opens, which fails the lower bound below.
    int pages = -1;
    QTimer::singleShot(0, [&pages] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) return;
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        // Has the pages generated now, so that the count read next is that of the finished
        // document.
        widget->updatePreview();
        pages = widget->pageCount();
        preview->reject();
    });
    window->Preview();
    // The demo's current month gives lines to all but one student in ten of a class.
    EXPECT_GT(pages, students * 8 / 10);
    // With 20 students the two bounds accept 17 to 20 pages.
    EXPECT_LE(pages, students);
    EXPECT_TRUE(person.Messages().isEmpty());
}

// Started by the fee screen's 列印 for its month and class: the class's notices are previewed;
// a class the list does not hold leaves the window as it was loaded.
TEST_F(NoticeWindowTest, TheFeeScreensMonthAndClassArePreviewedAtOnce) {
    const QString key = QStringLiteral("114D01");
    // Empty means that no preview opened, which an empty title could not be told apart from in a
    // plain string.
    std::optional<QString> previewed;
    const auto watchForPreview = [&previewed] {
        QTimer::singleShot(0, [&previewed] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview) return;
            previewed = preview->windowTitle();
            preview->reject();
        });
    };
    watchForPreview();
    window->PreviewMonthAndClass(QStringLiteral("115/11"), key);
    EXPECT_EQ(previewed, QStringLiteral("預覽列印 - 114D01 115/11"));
    EXPECT_EQ(Combo("cboFEE_YM")->currentText(), QStringLiteral("115/11"));
    EXPECT_TRUE(Combo("cboCLASS")->currentText().startsWith(key + u'_'));

    previewed.reset();
    watchForPreview();
    window->PreviewMonthAndClass(QStringLiteral("115/11"), QStringLiteral("NO-SUCH"));
    // No preview is expected to run an event loop here, so the queued callback is run now;
    // otherwise it could fire after previewed is gone.
    QApplication::processEvents();
    EXPECT_FALSE(previewed.has_value());
    EXPECT_TRUE(Combo("cboCLASS")->currentText().startsWith(key + u'_'));
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(NoticeWindowTest, OneStudentSavedAsPdf) {
    window->ChooseClass(ClassEntry(QStringLiteral("114D01")));
    // Index 1 is the first single student, after the entry for all of them.
    window->ChooseStudent(1);
    const QString student = Combo("cboSTUDENT")->itemText(1);
    window->SavePdf();
    EXPECT_EQ(suggestedFile, QStringLiteral("繳費通知單_114D01_11512.pdf"));
    const QStringList pages = PdfPages(out.filePath(QStringLiteral("chosen.pdf")));
    ASSERT_EQ(pages.size(), 1);
    // The entry starts with the student number, so the part before the first space is what the
    // page must show.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("學號：") + student.section(u' ', 0, 0)));
}

TEST_F(NoticeWindowTest, ControlsGrowWithTheWindow) {
    QComboBox* classes = Combo("cboCLASS");
    const QRect before = classes->geometry();
    window->resize(window->width() * 3 / 2, window->height() * 3 / 2);
    QApplication::processEvents();
    // Two pixels of tolerance absorb rounding: a box 201 wide is expected at 301, and 299 to 303
    // pass.
    EXPECT_NEAR(classes->width(), before.width() * 3 / 2, 2);
    EXPECT_NEAR(classes->x(), before.x() * 3 / 2, 2);
}

}  // namespace
