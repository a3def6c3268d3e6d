/*
 * Serves the picker's entries to a view as a table that cannot be edited; SetEntries swaps the
 * whole list inside a model reset, so that views drop their old indexes.
 */
#include "PickerModel.h"

#include "look/VbColor.h"

int PickerModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent counts 0.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int PickerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PickerModel::data(const QModelIndex& index, int role) const {
    // checkIndex also refuses rows beyond the list, which keeps at() below in range.
    if (!index.isValid() || !checkIndex(index)) return {};
    switch (role) {
        case Qt::DisplayRole: {
            const PickerEntry& entry = entries_.at(index.row());
            return index.column() == Code   ? entry.code
                   : index.column() == Name ? entry.name
                                            : QString();
        }
        case Qt::BackgroundRole:
            if (index.column() == Hidden) return VbColor(0x00C0C0C0);
            // Until a valid colour is set, the view paints its own background.
            return back_.isValid() ? QVariant(back_) : QVariant();
        case Qt::ForegroundRole:
            return VbColor(0x00800000);
        default:
            return {};
    }
}

Qt::ItemFlags PickerModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index)) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PickerModel::SetEntries(const QList<PickerEntry>& entries) {
    beginResetModel();
    entries_ = entries;
    endResetModel();
}
