#include "RemoteWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "CompactJson.h"
#include "text/TextRoutines.h"

namespace RemoteWire {

namespace {

const QString FieldsKey = QStringLiteral("fields");
const QString RowsKey = QStringLiteral("rows");
const QString ResultKey = QStringLiteral("result");
const QString ErrorKey = QStringLiteral("error");
const QString NumberKey = QStringLiteral("number");
const QString DescriptionKey = QStringLiteral("description");
const QString StatementKey = QStringLiteral("statement");
const QString StatementsKey = QStringLiteral("statements");
const QString TurnKey = QStringLiteral("turn");
const QString ExpectKey = QStringLiteral("expect");
const QString QueryKey = QStringLiteral("query");
const QString ThenKey = QStringLiteral("then");
const QString AnswersKey = QStringLiteral("answers");
const QString ExpectationsKey = QStringLiteral("expectations");

QByteArray Compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

std::optional<QJsonDocument> Parse(const QByteArray& body) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return document;
}

[[noreturn]] void Malformed(const char* what) {
    throw DbError(TransportErrorNumber,
                  QStringLiteral("遠端服務的回覆無法辨識。\r(the answer is not %1)")
                      .arg(QLatin1String(what)));
}

// What the person reads first when the service refused a call, or failed in itself, before
// any statement ran; the service's own words follow as the detail.
QString Refusal(int httpStatus) {
    switch (httpStatus) {
        case 400:
            return QStringLiteral("遠端服務無法解讀這個要求。");
        case 403:
            return QStringLiteral("遠端服務拒絕了這個要求：簽章或金鑰不符，或指令不被允許。");
        case 404:
            return QStringLiteral("遠端服務沒有這個程式或功能，請確認服務的位址與版本。");
        case 413:
            return QStringLiteral("要求的資料量超過遠端服務的上限。");
        case 500:
            return QStringLiteral("遠端服務無法完成這個要求。");
        default:
            return QStringLiteral("遠端服務拒絕了這個要求（HTTP %1）。").arg(httpStatus);
    }
}

bool AllTexts(const QJsonArray& array) {
    return std::all_of(array.begin(), array.end(),
                       [](const QJsonValue& v) { return v.isString(); });
}

void AppendTexts(QByteArray& out, const QStringList& texts) {
    out.append('[');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0) out.append(',');
        CompactJson::AppendString(out, texts[i]);
    }
    out.append(']');
}

bool ReadTexts(CompactJson::Reader& reader, QStringList& texts) {
    return reader.List([&] {
        auto text = reader.String();
        if (text) texts.append(std::move(*text));
        return text.has_value();
    });
}

std::optional<QStringList> ReadArguments(const QByteArray& body) {
    CompactJson::Reader reader(body);
    QStringList arguments;
    if (!ReadTexts(reader, arguments) || !reader.AtEnd()) return std::nullopt;
    return arguments;
}

std::optional<QVector<QVariant>> ReadRow(CompactJson::Reader& reader, qsizetype size) {
    QVector<QVariant> row;
    row.reserve(size);
    const bool read = reader.List([&] {
        if (reader.Take("null")) {
            row.append(QVariant());
            return true;
        }
        auto text = reader.String();
        if (text) row.append(std::move(*text));
        return text.has_value();
    });
    if (!read || row.size() != size) return std::nullopt;
    return row;
}

std::optional<Answer> ReadResultSet(const QByteArray& body) {
    CompactJson::Reader reader(body);
    Answer answer;
    if (!reader.Take("{\"fields\":") || !ReadTexts(reader, answer.fieldNames) ||
        !reader.Take(",\"rows\":"))
        return std::nullopt;
    const bool read = reader.List([&] {
        auto row = ReadRow(reader, answer.fieldNames.size());
        if (row) answer.rows.append(std::move(*row));
        return row.has_value();
    });
    if (!read || !reader.Take("}") || !reader.AtEnd()) return std::nullopt;
    return answer;
}

QJsonArray JsonRows(const Rows& rows) {
    QJsonArray out;
    for (const QVector<QVariant>& row : rows) {
        QJsonArray values;
        for (const QVariant& value : row)
            values.append(value.isNull() ? QJsonValue() : QJsonValue(value.toString()));
        out.append(values);
    }
    return out;
}

// Rows of texts and nulls, each of `width` values when width is not negative.
std::optional<Rows> RowsOf(const QJsonValue& value, qsizetype width = -1) {
    if (!value.isArray()) return std::nullopt;
    Rows rows;
    rows.reserve(value.toArray().size());
    for (const QJsonValue& row : value.toArray()) {
        if (!row.isArray() || (width >= 0 && row.toArray().size() != width)) return std::nullopt;
        QVector<QVariant> values;
        values.reserve(row.toArray().size());
        for (const QJsonValue& field : row.toArray()) {
            if (field.isNull())
                values.append(QVariant());
            else if (field.isString())
                values.append(field.toString());
            else
                return std::nullopt;
        }
        rows.append(std::move(values));
    }
    return rows;
}

std::optional<QStringList> TextsOf(const QJsonValue& value) {
    if (value.isUndefined()) return QStringList();
    if (!value.isArray() || !AllTexts(value.toArray())) return std::nullopt;
    return value.toVariant().toStringList();
}

std::optional<Answer> AnswerOf(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue fields = object.value(FieldsKey);
    if (!fields.isArray() || !AllTexts(fields.toArray())) return std::nullopt;
    Answer answer{fields.toVariant().toStringList(), {}};
    auto rows = RowsOf(object.value(RowsKey), answer.fieldNames.size());
    if (!rows) return std::nullopt;
    answer.rows = std::move(*rows);
    return answer;
}

QJsonObject BatchObject(const BatchArguments& arguments) {
    QJsonObject batch{{StatementsKey, QJsonArray::fromStringList(arguments.signedStatements)}};
    if (!arguments.turn.isEmpty()) batch.insert(TurnKey, arguments.turn);
    QJsonArray expectations;
    for (const Expectation& expectation : arguments.expectations)
        expectations.append(QJsonObject{{QueryKey, expectation.signedQuery},
                                        {RowsKey, JsonRows(expectation.rows)}});
    if (!expectations.isEmpty()) batch.insert(ExpectKey, expectations);
    if (!arguments.signedReadBacks.isEmpty())
        batch.insert(ThenKey, QJsonArray::fromStringList(arguments.signedReadBacks));
    return batch;
}

// The parts of the object form; nothing when one is malformed.
std::optional<BatchArguments> BatchOf(const QJsonObject& batch) {
    BatchArguments arguments;
    const auto statements = TextsOf(batch.value(StatementsKey));
    const auto readBacks = TextsOf(batch.value(ThenKey));
    const QJsonValue turn = batch.value(TurnKey);
    const QJsonValue expect = batch.value(ExpectKey);
    if (!statements || !readBacks || !(turn.isUndefined() || turn.isString()) ||
        !(expect.isUndefined() || expect.isArray()))
        return std::nullopt;
    arguments.signedStatements = *statements;
    arguments.signedReadBacks = *readBacks;
    arguments.turn = turn.toString();
    for (const QJsonValue& expectation : expect.toArray()) {
        const QJsonValue query = expectation.toObject().value(QueryKey);
        auto rows = RowsOf(expectation.toObject().value(RowsKey));
        if (!query.isString() || !rows) return std::nullopt;
        arguments.expectations.append({query.toString(), std::move(*rows)});
    }
    return arguments;
}

const QByteArray RanFlag = QByteArrayLiteral("{\"result\":true}");
const QByteArray NotRanFlag = QByteArrayLiteral("{\"result\":false}");

}  // namespace

QByteArray EncodeArguments(const QStringList& arguments) {
    QByteArray body;
    AppendTexts(body, arguments);
    return body;
}

std::optional<QStringList> DecodeArguments(const QByteArray& body) {
    if (auto arguments = ReadArguments(body)) return arguments;
    const auto document = Parse(body);
    if (!document || !document->isArray() || !AllTexts(document->array())) return std::nullopt;
    return document->toVariant().toStringList();
}

QByteArray EncodeBatchArguments(const BatchArguments& arguments) {
    const bool plain = arguments.turn.isEmpty() && arguments.expectations.isEmpty() &&
                       arguments.signedReadBacks.isEmpty();
    QJsonArray body;
    if (plain)
        body.append(QJsonArray::fromStringList(arguments.signedStatements));
    else
        body.append(BatchObject(arguments));
    for (const QString& extra : arguments.extra) body.append(extra);
    return Compact(body);
}

std::optional<BatchArguments> DecodeBatchArguments(const QByteArray& body) {
    const auto document = Parse(body);
    if (!document || !document->isArray() || document->array().isEmpty()) return std::nullopt;
    QJsonArray rest = document->array();
    const QJsonValue first = rest.takeAt(0);
    if (!AllTexts(rest)) return std::nullopt;
    std::optional<BatchArguments> arguments;
    if (first.isObject())
        arguments = BatchOf(first.toObject());
    else if (const auto statements = TextsOf(first); statements && first.isArray())
        arguments = BatchArguments{*statements, {}, {}, {}, {}};
    if (arguments) arguments->extra = QJsonValue(rest).toVariant().toStringList();
    return arguments;
}

QByteArray EncodeBatchAnswer(const QVector<Answer>& readBacks) {
    if (readBacks.isEmpty()) return EncodeFlag(true);
    QJsonArray answers;
    for (const Answer& answer : readBacks)
        answers.append(QJsonObject{{FieldsKey, QJsonArray::fromStringList(answer.fieldNames)},
                                   {RowsKey, JsonRows(answer.rows)}});
    return Compact(QJsonObject{{ResultKey, true}, {AnswersKey, answers}});
}

QVector<Answer> DecodeBatchAnswer(const QByteArray& body) {
    if (body == RanFlag) return {};
    const auto document = Parse(body);
    const QJsonObject object = document ? document->object() : QJsonObject();
    if (!object.value(ResultKey).toBool()) {
        if (object.value(ResultKey).isBool())
            throw DbError(TransportErrorNumber,
                          QStringLiteral("遠端服務沒有執行這些指令，資料未寫入。\r"
                                         "(the remote service did not run the statements)"));
        Malformed("the answer of a batch");
    }
    QVector<Answer> answers;
    for (const QJsonValue& value : object.value(AnswersKey).toArray()) {
        auto answer = AnswerOf(value);
        if (!answer) Malformed("the answer of a batch");
        answers.append(std::move(*answer));
    }
    return answers;
}

QByteArray EncodeConflict(const QList<int>& positions) {
    QStringList named;
    QJsonArray list;
    for (int position : positions) {
        named.append(QString::number(position));
        list.append(position);
    }
    return Compact(QJsonObject{
        {ErrorKey,
         QJsonObject{{NumberKey, ConflictStatus},
                     {DescriptionKey,
                      QStringLiteral("the data changed since it was read (expectations %1): "
                                     "nothing was written")
                          .arg(named.join(QStringLiteral(", ")))},
                     {ExpectationsKey, list}}}});
}

QList<int> DecodeConflict(const QByteArray& body) {
    const auto document = Parse(body);
    QList<int> positions;
    if (!document) return positions;
    const QJsonValue list = document->object().value(ErrorKey).toObject().value(ExpectationsKey);
    for (const QJsonValue& position : list.toArray())
        if (position.isDouble()) positions.append(position.toInt());
    return positions;
}

QVariant WireValue(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return PlainNumber(value.toDouble());
    return value.toString();
}

QByteArray EncodeResultSet(const QStringList& fieldNames, const QVector<QVector<QVariant>>& rows) {
    QByteArray body = QByteArrayLiteral("{\"fields\":");
    AppendTexts(body, fieldNames);
    body.append(",\"rows\":[");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        body.append(r > 0 ? ",[" : "[");
        for (qsizetype i = 0; i < rows[r].size(); ++i) {
            if (i > 0) body.append(',');
            const QVariant text = WireValue(rows[r][i]);
            if (text.isNull())
                body.append("null");
            else
                CompactJson::AppendString(body, text.toString());
        }
        body.append(']');
    }
    body.append("]}");
    return body;
}

Answer DecodeResultSet(const QByteArray& body) {
    if (auto answer = ReadResultSet(body)) return std::move(*answer);
    const auto document = Parse(body);
    if (!document || !document->isObject()) Malformed("a result set");
    auto answer = AnswerOf(document->object());
    if (!answer) Malformed("a result set");
    return std::move(*answer);
}

QByteArray EncodeFlag(bool ran) {
    return ran ? RanFlag : NotRanFlag;
}

bool DecodeFlag(const QByteArray& body) {
    if (body == RanFlag || body == NotRanFlag) return body == RanFlag;
    const auto document = Parse(body);
    if (!document || !document->isObject() || !document->object().value(ResultKey).isBool())
        Malformed("a true/false answer");
    return document->object().value(ResultKey).toBool();
}

QByteArray EncodeError(qint32 number, const QString& description) {
    return Compact(
        QJsonObject{{ErrorKey, QJsonObject{{NumberKey, number}, {DescriptionKey, description}}}});
}

QByteArray EncodeStatementError(qint32 number, const QString& description, int position) {
    return Compact(QJsonObject{{ErrorKey, QJsonObject{{NumberKey, number},
                                                      {DescriptionKey, description},
                                                      {StatementKey, position}}}});
}

DbError DecodeError(const QByteArray& body, int httpStatus) {
    const auto document = Parse(body);
    const QJsonValue error = document && document->isObject() ? document->object().value(ErrorKey)
                                                              : QJsonValue(QJsonValue::Undefined);
    const QJsonValue number = error.toObject().value(NumberKey);
    const QJsonValue description = error.toObject().value(DescriptionKey);
    if (!number.isDouble() || !description.isString())
        return DbError(httpStatus, Refusal(httpStatus));
    // An error of the database itself comes with the engine's number under a heading of its
    // own; the service's refusals carry the status or no number of an engine.
    const qint32 code = number.toInt();
    const bool refused = code == httpStatus || code == TransportErrorNumber || httpStatus == 403;
    return DbError(code, refused ? Refusal(httpStatus) + u'\r' + description.toString()
                                 : description.toString());
}

}  // namespace RemoteWire
