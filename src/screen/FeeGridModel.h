#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "FeeGridRows.h"

class FeeLineTable;

// The fee grid over the fee line table. Like an unbound grid it holds the rows it last fetched
// through the row supply: re-read fetches them anew from the table, repaint only redraws.
class FeeGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit FeeGridModel(const FeeLineTable& table, QObject* parent = nullptr);

    // Takes the edited text of a grid column in a table row into the table; false refuses it.
    using Acceptance = std::function<bool(int row, int gridColumn, const QString& text)>;
    void SetAcceptance(Acceptance acceptance) { acceptance_ = std::move(acceptance); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edited cell goes to the acceptance, which changes the table and re-reads the grid.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void ReRead();
    void Repaint();
    // What the window does after each handler: re-reads and repaints only when the table no
    // longer holds what the grid shows, so that an editor left open keeps what was typed.
    void Refresh();

  private:
    bool NegativeLine(int gridRow) const;
    bool HoldsTable() const;

    const FeeLineTable& table_;
    QList<FetchedRow> rows_;
    Acceptance acceptance_;
};
