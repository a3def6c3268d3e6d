/*
 * Times RemoteWire's encoder and decoder against the same work done with Qt's JSON classes, on the
 * one answer it is given. QtWritten and QtRead are the baselines: they write and read an object
 * with the field names under "fields" and the rows, each an array, under "rows".
 */
#include "WireJsonBench.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray QtWritten(const RemoteWire::Answer& answer) {
    QJsonArray rows;
    for (const auto& row : answer.rows) {
        QJsonArray values;
        for (const QVariant& value : row) {
            // A cell becomes a JSON string or null, never a JSON number, whatever type the
            // QVariant holds.
            const QVariant text = RemoteWire::WireValue(value);
            values.append(text.isNull() ? QJsonValue(QJsonValue::Null) : text.toString());
        }
        rows.append(values);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("fields"),
                                      QJsonArray::fromStringList(answer.fieldNames)},
                                     {QStringLiteral("rows"), rows}})
        .toJson(QJsonDocument::Compact);
}

RemoteWire::Answer QtRead(const QByteArray& body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    RemoteWire::Answer answer;
    for (const QJsonValue& name : object.value(QStringLiteral("fields")).toArray())
        answer.fieldNames.append(name.toString());
    for (const QJsonValue& row : object.value(QStringLiteral("rows")).toArray()) {
        QVector<QVariant> values;
        // Null comes back as an invalid QVariant, which keeps it apart from an empty string.
        for (const QJsonValue& value : row.toArray())
            values.append(value.isNull() ? QVariant() : QVariant(value.toString()));
        answer.rows.append(std::move(values));
    }
    return answer;
}

}  // namespace

QList<Figure> WireJsonFigures(const RemoteWire::Answer& answer) {
    const QByteArray body = RemoteWire::EncodeResultSet(answer.fieldNames, answer.rows);
    // Adding up the sizes makes use of each result, so the timed work cannot be optimised away.
    qsizetype sink = 0;
    const SideBySideTimes written = MicrosecondsSideBySide(
        [&] { sink += RemoteWire::EncodeResultSet(answer.fieldNames, answer.rows).size(); },
        [&] { sink += QtWritten(answer).size(); }, 1000);
    // Both readers get the same body, encoded once outside the timing. With 21 turns and the
    // warm-up, each runs 22,000 times.
    const SideBySideTimes read =
        MicrosecondsSideBySide([&] { sink += RemoteWire::DecodeResultSet(body).rows.size(); },
                               [&] { sink += QtRead(body).rows.size(); }, 1000);
    const QString size = QStringLiteral(" (%1 bytes)").arg(body.size());
    return {{QStringLiteral("a fee-line answer written (RapidJSON), beside QJsonDocument") + size,
             written, QStringLiteral("µs"), 1.0},
            {QStringLiteral("a fee-line answer read (RapidJSON), beside QJsonDocument") + size,
             read, QStringLiteral("µs"), 1.0}};
}
