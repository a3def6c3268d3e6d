#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

// The gateway's one result set: a client-side static copy of a whole answer. It is owned by
// the gateway and reused; releasing it leaves an ended, empty set, so a reader that kept a
// reference across another query sees the end instead of a dangling object.
class SharedResultSet {
  public:
    using Row = QVector<QVariant>;

    void Fill(QStringList fieldNames, QVector<Row> rows);
    void Release();

    bool IsOpen() const { return open_; }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool Eof() const { return current_ >= rows_.size(); }
    // Field n (0-based) of the current row; a null QVariant for a database null or when the
    // set has ended.
    QVariant Field(int n) const;
    bool IsNull(int n) const { return Field(n).isNull(); }
    void MoveNext();

    const QStringList& FieldNames() const { return fieldNames_; }
    const QVector<Row>& Rows() const { return rows_; }

  private:
    bool open_ = false;
    QStringList fieldNames_;
    QVector<Row> rows_;
    qsizetype current_ = 0;
};
