#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

// One row of the code picker.
struct PickerEntry {
    QString code;
    QString name;
};

// The code picker's grid and the list it shows: a hidden first column, the code and the name.
class PickerModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Hidden = 0, Code = 1, Name = 2, ColumnCount = 3 };

    explicit PickerModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetColour(const QColor& back) { back_ = back; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The fee kinds found, then one empty row.
    const QList<PickerEntry>& Entries() const { return entries_; }
    void SetEntries(const QList<PickerEntry>& entries);

  private:
    QList<PickerEntry> entries_{PickerEntry{}};
    QColor back_;
};
