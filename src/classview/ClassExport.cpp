/*
 * Turns student rows into CSV bytes and puts bytes on disk. GridCsv and OwedCsv both build their
 * text through the file-local Csv, which quotes the fields, ends the lines and adds the byte-order
 * mark. Building touches no file; the caller hands the bytes to WriteFile, whose return value
 * tells whether they were stored.
 */
#include "ClassExport.h"

#include <QSaveFile>

#include "ClassGridModel.h"
#include "text/TextRoutines.h"

namespace {

// A field quoted when it holds a separator, a quote or a line break.
QString Field(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    // Inner quotes are doubled, so A"B,C becomes "A""B,C". The replacement works on a copy because
    // the caller's text is const.
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Collects the lines as text and encodes them once in Bytes, so the mark stands at the front of
// the file and not before each line.
class Csv {
  public:
    void Line(const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields) quoted.append(Field(field));
        text_ += quoted.join(u',') + QStringLiteral("\r\n");
    }
    QByteArray Bytes() const { return QByteArray("\xEF\xBB\xBF") + text_.toUtf8(); }

  private:
    QString text_;
};

QString Number(double value) {
    return PlainNumber(value);
}

// The fields must follow the order of ClassGridModel::Column, because GridCsv takes its headings
// from there: two texts, the count, six amounts and two marks make the 11 of ColumnCount. A new
// column needs its field here too, or the values slip under the wrong headings.
QStringList GridLine(const QString& studNo, const QString& name, const MonthFigures& figures) {
    QStringList fields{studNo, name, QString::number(figures.lines)};
    for (double amount : {figures.receivable[0], figures.receivable[1], figures.receivable[2],
                          figures.Receivable(), figures.Received(), figures.Open()})
        fields.append(Number(amount));
    fields.append(ClassGridModel::Text(figures, ClassGridModel::Paid));
    fields.append(ClassGridModel::Text(figures, ClassGridModel::Unshown));
    return fields;
}

}  // namespace

QByteArray GridCsv(const QList<StudentRow>& rows) {
    Csv csv;
    QStringList headings;
    for (int column = 0; column < ClassGridModel::ColumnCount; ++column)
        headings.append(ClassGridModel::Heading(column));
    csv.Line(headings);
    for (const StudentRow& row : rows) csv.Line(GridLine(row.studNo, row.name, row.figures));
    // Added even when there are no rows; the totals are then those of a fresh MonthFigures.
    csv.Line(GridLine(QStringLiteral("合計"), QString(), ClassTotals(rows)));
    return csv.Bytes();
}

QList<StudentRow> Owing(const QList<StudentRow>& rows) {
    QList<StudentRow> owing;
    for (const StudentRow& row : rows)
        if (row.figures.Open() > 0) owing.append(row);
    return owing;
}

QByteArray OwedCsv(const ClassMonthTitle& title, const QList<StudentRow>& rows) {
    Csv csv;
    csv.Line({QStringLiteral("班級"), QStringLiteral("班級名稱"), QStringLiteral("收費年月"),
              QStringLiteral("學號"), QStringLiteral("姓名"), QStringLiteral("1學期未收"),
              QStringLiteral("2每月未收"), QStringLiteral("3每期未收"),
              QStringLiteral("合計未收")});
    // Filtered here, so callers may pass the whole class. When nobody owes, the result is the
    // heading line alone.
    for (const StudentRow& row : Owing(rows))
        csv.Line({title.classKey, title.className, title.feeMonth, row.studNo, row.name,
                  Number(row.figures.OpenOf(0)), Number(row.figures.OpenOf(1)),
                  Number(row.figures.OpenOf(2)), Number(row.figures.Open())});
    return csv.Bytes();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    // Written aside and put in place whole, so a failed export never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // commit runs only after a complete write. Without it QSaveFile drops its temporary file, and
    // a file already at the path stays as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}
