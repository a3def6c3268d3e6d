/*
 * Holds a whole answer with a cursor: Fill puts it on the first row, MoveNext stops at the end,
 * and Release makes Eof true at once.
 */
#include "SharedResultSet.h"

void SharedResultSet::Fill(QStringList fieldNames, QVector<Row> rows) {
    fieldNames_ = std::move(fieldNames);
    rows_ = std::move(rows);
    current_ = 0;
    open_ = true;
}

void SharedResultSet::Release() {
    fieldNames_.clear();
    rows_.clear();
    current_ = 0;
    open_ = false;
}

QVariant SharedResultSet::Field(int n) const {
    if (Eof() || n < 0 || n >= rows_[current_].size()) return {};
    return rows_[current_][n];
}

void SharedResultSet::MoveNext() {
    if (!Eof()) ++current_;
}
