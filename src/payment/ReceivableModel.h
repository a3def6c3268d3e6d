#pragma once

#include "RowListModel.h"
#include "fees/Receivables.h"

// The student's receivables, one row per fee month, class and fee way.
class ReceivableModel : public RowListModel<Receivable> {
  public:
    enum Column { FeeMonth, ClassKey, FeeWay, Amount, Posted, Open, OnBehalf };
    explicit ReceivableModel(QObject* parent = nullptr);

  protected:
    QVariant Cell(const Receivable& row, int column, int role) const override;
};
