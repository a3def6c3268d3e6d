#pragma once

#include <QDate>
#include <functional>
#include <optional>

#include "FeeNotice.h"
#include "fees/ClassChoice.h"
#include "look/SuiteWindow.h"

class Dialogs;
class QComboBox;
class QPrinter;
struct RunContext;

// The notice window: the clerk chooses fee month, class and all or one student, then previews,
// prints or saves the notices as a PDF.
class frmTF40140 : public SuiteWindow {
    Q_OBJECT
  public:
    using Clock = std::function<QDate()>;
    // The PDF file to write; empty when the person cancelled.
    using FileChooser = std::function<QString(const QString& suggested)>;

    frmTF40140(RunContext& run, Dialogs& dialogs, Clock today = &QDate::currentDate,
               FileChooser chooseFile = {}, QWidget* parent = nullptr);

    // The window's load: centred, proportional resizing set up, the lists filled.
    void Load();

    // The notices of the fee screen's month and class, previewed at once; the window as loaded
    // when its lists do not hold them.
    void PreviewMonthAndClass(const QString& shownMonth, const QString& classKey);
    void Preview();
    void Print();
    void SavePdf();

    const ClassChoice& Selection() const { return selection_; }
    void ChooseClass(int index);
    void ChooseStudent(int index);

  private:
    void ShowState() override;
    // The chosen notices, loaded as a handler; nullopt when none can be printed.
    std::optional<NoticeSet> ChosenNotices();
    // Loads the chosen notices and tells of those left out; false when none can be printed.
    bool LoadChosen(NoticeSet& set);
    void Paint(QPrinter& printer, const NoticeSet& set);

    RunContext& run_;
    Clock today_;
    FileChooser chooseFile_;
    ClassChoice selection_;
    QComboBox* cboFEE_YM_;
    QComboBox* cboCLASS_;
    QComboBox* cboSTUDENT_;
};
