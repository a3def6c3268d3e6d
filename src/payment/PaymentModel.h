#pragma once

#include "RowListModel.h"
#include "fees/Receivables.h"

// The payments posted to the chosen fee way.
class PaymentModel : public RowListModel<Payment> {
  public:
    enum Column { Seq, PayDate, Amount, Clerk, Entered };
    explicit PaymentModel(QObject* parent = nullptr);

  protected:
    QVariant Cell(const Payment& row, int column, int role) const override;
};
