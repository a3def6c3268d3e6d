#pragma once

#include <QDateTime>
#include <functional>

#include "PaymentModel.h"
#include "PaymentRegistration.h"
#include "ReceivableModel.h"
#include "fees/ClassChoice.h"
#include "look/SuiteWindow.h"

class Dialogs;
class QComboBox;
class QLineEdit;
class QTableView;
struct RunContext;

// The payment window: one student's receivables per fee month, class and fee way, the
// payments of the chosen way, and posting and deleting them. The student comes from the
// command line, is typed, or is picked by month, class and roster.
class frmTF40120 : public SuiteWindow {
    Q_OBJECT
  public:
    using Clock = std::function<QDateTime()>;

    frmTF40120(RunContext& run, Dialogs& dialogs, Clock now = &QDateTime::currentDateTime,
               QWidget* parent = nullptr);

    // The window's load: centred, proportional resizing, the pick lists; then the student
    // `studNo` when one is given.
    void Load(const QString& studNo);

    // The commands, as the buttons run them.
    void QueryStudent();
    void Post();
    void DeletePayment();

    const PaymentRegistration& Registration() const { return registration_; }

  private:
    void ShowState() override;
    QString CurrentMonth() const;  // "YYYYMM" of the clock
    void BuildControls();
    void Connect();

    Clock now_;
    PaymentRegistration registration_;
    ClassChoice choice_;  // the student picked by fee month, class and roster
    ReceivableModel receivables_;
    PaymentModel payments_;
    QLineEdit* txtSTUD_NO_ = nullptr;
    QLineEdit* txtNAME_CHI_ = nullptr;
    QComboBox* cboFEE_YM_ = nullptr;
    QComboBox* cboCLASS_ = nullptr;
    QComboBox* cboSTUDENT_ = nullptr;
    QTableView* grdRECEIVABLE_ = nullptr;
    QTableView* grdPAYMENT_ = nullptr;
    QLineEdit* txtPAY_DATE_ = nullptr;
    QLineEdit* txtPAY_AMT_ = nullptr;
    int shownReceivable_ = -2;  // the way whose proposed amount the box holds
    bool showing_ = false;
};
