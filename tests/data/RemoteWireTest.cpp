/*
 * Checks RemoteWire's JSON encoding and decoding against Qt's general JSON classes.
 * ReferenceResultSet writes the expected bytes and ReferenceAnswer reads a body the general way,
 * while Decoded turns the decoder's DbError into an empty optional, so that a refusal on either
 * side compares like any other outcome. AwkwardSets feeds both the result set test and the
 * argument test, and its texts pass through Sendable before they serve as expected values, because
 * the wire carries UTF-8. Error answers are checked against fixed texts instead.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/DbError.h"
#include "data/RemoteWire.h"

namespace {

// What the service answers instead of a result: the person reads Chinese first, the service's
// own words (or the engine's, under the message's own heading) after it.
TEST(RemoteWireTest, AnErrorAnswerReadsChineseFirst) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        qint32 number;
        QString description;
    };
    // The number in the body wins over the HTTP status: two cases arrive with status 500 but
    // report -1 and 19. With no body the status itself serves, so 502 becomes the number and also
    // appears in the text. The engine's error comes back without a Chinese line in front.
    const Case cases[] = {
        {"NoBody", QByteArray(), 502, 502, QStringLiteral("遠端服務拒絕了這個要求（HTTP 502）。")},
        {"CallRefused", RemoteWire::EncodeError(404, QStringLiteral("unknown operation")), 404, 404,
         QStringLiteral("遠端服務沒有這個程式或功能，請確認服務的位址與版本。\runknown operation")},
        {"ServiceFailedInItself", RemoteWire::EncodeError(-1, QStringLiteral("the service failed")),
         500, -1, QStringLiteral("遠端服務無法完成這個要求。\rthe service failed")},
        {"TheEnginesOwnError",
         RemoteWire::EncodeError(19, QStringLiteral("UNIQUE constraint failed")), 500, 19,
         QStringLiteral("UNIQUE constraint failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DbError error = RemoteWire::DecodeError(c.body, c.status);
        EXPECT_EQ(error.Number(), c.number);
        EXPECT_EQ(error.Description(), c.description);
    }
    // A body that is not JSON has to throw, so ADD_FAILURE is reached when DecodeFlag returns a
    // value after all. Comparing just the start leaves the words after the \r free to change.
    try {
        RemoteWire::DecodeFlag("not json");
        ADD_FAILURE() << "read";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.Description().startsWith(QStringLiteral("遠端服務的回覆無法辨識。\r")));
    }
}

// The wire form as the general JSON writer and parser give it: what peers have always spoken.
QByteArray ReferenceResultSet(const QStringList& fields, const QVector<QVector<QVariant>>& rows) {
    QJsonArray jsonRows;
    for (const auto& row : rows) {
        QJsonArray jsonRow;
        for (const QVariant& value : row) {
            // WireValue decides how a number or a truth value is spelled, so this reference tests
            // the JSON around the values and not their conversion.
            const QVariant text = RemoteWire::WireValue(value);
            // A null has to stay a JSON null; written as "" it would come back as an empty text.
            jsonRow.append(text.isNull() ? QJsonValue(QJsonValue::Null) : text.toString());
        }
        jsonRows.append(jsonRow);
    }
    // ExpectSameJson compares lengths, so the reference must be written without white space.
    return QJsonDocument(QJsonObject{{QStringLiteral("fields"), QJsonArray::fromStringList(fields)},
                                     {QStringLiteral("rows"), jsonRows}})
        .toJson(QJsonDocument::Compact);
}

// Nothing when the general parser finds no result set in the body.
std::optional<RemoteWire::Answer> ReferenceAnswer(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A top-level array parses without error, so isObject is what turns it away.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue fields = document.object().value(QStringLiteral("fields"));
    const QJsonValue rows = document.object().value(QStringLiteral("rows"));
    // A missing key gives an undefined value, which is no array, so this test also covers a body
    // without "rows".
    if (!fields.isArray() || !rows.isArray()) return std::nullopt;
    RemoteWire::Answer answer;
    for (const QJsonValue& name : fields.toArray()) {
        if (!name.isString()) return std::nullopt;
        answer.fieldNames.append(name.toString());
    }
    for (const QJsonValue& row : rows.toArray()) {
        // One row of the wrong length spoils the whole answer: with the single field "A", the row
        // ["x","y"] leaves no result at all.
        if (!row.isArray() || row.toArray().size() != answer.fieldNames.size()) return std::nullopt;
        QVector<QVariant> values;
        for (const QJsonValue& value : row.toArray()) {
            // A number is not converted to text: [[1]] is refused, since values travel as strings
            // or null.
            if (!value.isNull() && !value.isString()) return std::nullopt;
            // A JSON null becomes an invalid QVariant and "" becomes a QString variant;
            // ExpectSameAnswer tells them apart by isNull and typeId.
            values.append(value.isNull() ? QVariant() : QVariant(value.toString()));
        }
        answer.rows.append(values);
    }
    return answer;
}

// Only DbError counts as a refusal; any other exception passes through to the calling test.
std::optional<RemoteWire::Answer> Decoded(const QByteArray& body) {
    try {
        return RemoteWire::DecodeResultSet(body);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// A failed ASSERT leaves this helper but not the calling test, which goes on with its next body.
// Sizes are asserted before the loops index both sides, or a shorter actual list would be read
// past its end.
void ExpectSameAnswer(const std::optional<RemoteWire::Answer>& actual,
                      const std::optional<RemoteWire::Answer>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected) return;
    EXPECT_EQ(actual->fieldNames, expected->fieldNames);
    ASSERT_EQ(actual->rows.size(), expected->rows.size());
    for (qsizetype r = 0; r < expected->rows.size(); ++r) {
        ASSERT_EQ(actual->rows[r].size(), expected->rows[r].size());
        for (qsizetype i = 0; i < expected->rows[r].size(); ++i) {
            const QVariant& a = actual->rows[r][i];
            const QVariant& e = expected->rows[r][i];
            // Comparing toString alone would miss a null that turned into an empty text, since a
            // null QString equals an empty one.
            EXPECT_EQ(a.isNull(), e.isNull()) << "row " << r << " column " << i;
            EXPECT_EQ(a.typeId(), e.typeId()) << "row " << r << " column " << i;
            EXPECT_EQ(a.toString(), e.toString()) << "row " << r << " column " << i;
        }
    }
}

QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t unit : units) text.append(QChar(unit));
    return text;
}

struct AwkwardSet {
    const char* name;
    QStringList fields;
    QVector<QVector<QVariant>> rows;
};

// JSON demands an escape for U+0000 to U+001F but not for U+007F, so the 33 characters cover both
// sides of the rule. The NUL comes first, so code that stops at a terminator would lose the whole
// text.
QString AllControls() {
    QString text;
    for (char16_t c = 0; c < 0x20; ++c) text.append(QChar(c));
    return text + QChar(0x7f);
}

// In the long text 511 letters put the first half of the emoji at index 511 and the second at
// index 512, so a split into blocks of 512 units would cut the pair. The 1100 quotes after it
// double in length when escaped. The last value of the last set has the type Int but is null, so
// it tests that null is recognised by isNull and not by a missing type.
const AwkwardSet AwkwardSets[] = {
    {"no fields and no rows", {}, {}},
    {"fields without rows", {QStringLiteral("A"), QStringLiteral("B")}, {}},
    {"rows of no fields", {}, {{}, {}}},
    {"quotes and backslashes",
     {QStringLiteral("\"q\""), QStringLiteral("a\\b")},
     {{QStringLiteral("say \"hi\""), QStringLiteral("C:\\dir\\")},
      {QStringLiteral("\\\""), QStringLiteral("/slash/")}}},
    {"control characters", {QStringLiteral("C")}, {{AllControls()}, {QStringLiteral("\r\n\t")}}},
    {"empty text beside null",
     {QStringLiteral("A"), QStringLiteral("B")},
     {{QString(), QVariant()}, {QStringLiteral(""), QVariant()}}},
    {"CJK and non-BMP",
     {QStringLiteral("收費年月")},
     {{QStringLiteral("許功蓋")},
      {QString::fromUcs4(U"𠀋𡃁😀")},
      {QStringLiteral("\u00e9\u07ff\u0800\uffff")}}},
    {"lone and reversed surrogates",
     {QStringLiteral("S")},
     {{Units({0xd800})},
      {Units({0xdc00, 'x'})},
      {Units({'a', 0xdbff})},
      {Units({0xdc00, 0xd800})}}},
    {"a long text of escapes, a pair at its 512th unit",
     {QStringLiteral("L")},
     {{QString(511, u'a') + QString::fromUcs4(U"😀") + QString(1100, u'"') + AllControls()}}},
    {"the replacement character", {QStringLiteral("R")}, {{QString(QChar::ReplacementCharacter)}}},
    {"numbers and other values",
     {QStringLiteral("N")},
     {{QVariant(42)},
      {QVariant(-7LL)},
      {QVariant(1234.5)},
      {QVariant(0.1)},
      {QVariant(1e20)},
      {QVariant(true)},
      {QVariant(QMetaType(QMetaType::Int))}}},
};

// A text as it can be sent: UTF-8 has no form for half a surrogate pair, which goes as Qt
// converts it everywhere else.
QString Sendable(const QString& text) {
    return QString::fromUtf8(text.toUtf8());
}

// Only texts are converted; numbers and nulls keep their type, because ReferenceResultSet still
// has to hand them to WireValue. The copy detaches when it is changed, so the shared AwkwardSets
// stay as they are.
QVector<QVector<QVariant>> SendableRows(const QVector<QVector<QVariant>>& rows) {
    QVector<QVector<QVariant>> sendable = rows;
    for (auto& row : sendable)
        for (QVariant& value : row)
            if (value.typeId() == QMetaType::QString) value = Sendable(value.toString());
    return sendable;
}

// The same JSON to a general parser: the bytes may differ only where JSON leaves the choice
// (the case of an escape's hex digits).
void ExpectSameJson(const QByteArray& written, const QByteArray& reference) {
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(written, &error);
    // Checked first because two unreadable inputs would both give an empty document and compare
    // equal below.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << written.toStdString();
    EXPECT_EQ(read, QJsonDocument::fromJson(reference));
    EXPECT_EQ(written.size(), reference.size());
}

TEST(RemoteWireTest, AResultSetIsWrittenAsTheGeneralWriterWritesIt) {
    for (const AwkwardSet& set : AwkwardSets) {
        SCOPED_TRACE(set.name);
        const QByteArray written = RemoteWire::EncodeResultSet(set.fields, set.rows);
        // The field names go in unconverted, which works as long as no set has half a surrogate
        // pair in a name.
        ExpectSameJson(written, ReferenceResultSet(set.fields, SendableRows(set.rows)));
        ExpectSameAnswer(Decoded(written), ReferenceAnswer(written));
    }
}

TEST(RemoteWireTest, ArgumentsAreWrittenAsTheGeneralWriterWritesThem) {
    for (const AwkwardSet& set : AwkwardSets) {
        SCOPED_TRACE(set.name);
        // Arguments are a flat list, so names and values are strung together; a null value becomes
        // an empty text here.
        QStringList texts = set.fields;
        for (const auto& row : set.rows)
            for (const QVariant& value : row) texts.append(value.toString());
        const QByteArray written = RemoteWire::EncodeArguments(texts);
        QStringList sendable;
        for (const QString& text : texts) sendable.append(Sendable(text));
        ExpectSameJson(
            written,
            QJsonDocument(QJsonArray::fromStringList(sendable)).toJson(QJsonDocument::Compact));
        EXPECT_EQ(RemoteWire::DecodeArguments(written), sendable);
    }
}

// Bodies a peer may send that this system does not write itself: each must read as the general
// parser reads it, or fail as it fails. Where Qt's parser takes what JSON does not allow (a raw
// control character, an unknown escape, an escaped half of a surrogate pair), the body is
// refused as not JSON.
TEST(RemoteWireTest, AnyBodyReadsAsTheGeneralParserReadsIt) {
    // In the R"(...)" bodies a backslash reaches the parser as an escape of JSON. The QByteArray
    // bodies use C++ escapes to place raw bytes: \xe4\xb8 is two bytes of a three-byte character,
    // and \xed\xa0\x80 encodes the surrogate U+D800.
    const struct {
        const char* name;
        QByteArray body;
        // False marks the bodies that must be refused even if the general parser accepts them; the
        // others take their expected outcome from ReferenceAnswer.
        bool json = true;
    } bodies[] = {
        {"white space", R"( { "fields" : [ "A" ] , "rows" : [ [ "x" ] , [ null ] ] } )"},
        {"keys in the other order", R"({"rows":[["x"]],"fields":["A"]})"},
        {"a key more", R"({"fields":["A"],"more":1,"rows":[["x"]]})"},
        {"a key twice", R"({"fields":["A"],"rows":[["x"]],"rows":[["y"]]})"},
        {"escaped slash and upper-case hex", R"({"fields":["\/"],"rows":[["\u00E9\u4E2d"]]})"},
        {"escaped surrogate pair", R"({"fields":["A"],"rows":[["\ud83d\ude00"]]})"},
        {"escaped lone surrogate", R"({"fields":["A"],"rows":[["\ud83d"]]})", false},
        {"escaped NUL", R"({"fields":["A"],"rows":[["a\u0000b"]]})"},
        {"escaped replacement character", R"({"fields":["A"],"rows":[["\ufffd"]]})"},
        {"raw control character", QByteArray("{\"fields\":[\"A\"],\"rows\":[[\"a\tb\"]]}"), false},
        {"invalid UTF-8", QByteArray("{\"fields\":[\"A\"],\"rows\":[[\"\xff\xfe\"]]}")},
        {"overlong UTF-8", QByteArray("{\"fields\":[\"A\"],\"rows\":[[\"\xc0\xaf\"]]}")},
        {"encoded surrogate", QByteArray("{\"fields\":[\"A\"],\"rows\":[[\"\xed\xa0\x80\"]]}")},
        {"cut off in a character", QByteArray("{\"fields\":[\"A\"],\"rows\":[[\"\xe4\xb8\"]]}")},
        {"unknown escape", R"({"fields":["A"],"rows":[["\q"]]})", false},
        {"short escape", R"({"fields":["A"],"rows":[["\u12"]]})"},
        {"a number value", R"({"fields":["A"],"rows":[[1]]})"},
        {"a row too short", R"({"fields":["A","B"],"rows":[["x"]]})"},
        {"a row too long", R"({"fields":["A"],"rows":[["x","y"]]})"},
        {"a field name not a text", R"({"fields":[null],"rows":[]})"},
        {"no rows", R"({"fields":["A"]})"},
        {"trailing text", R"({"fields":["A"],"rows":[]}x)"},
        {"trailing comma", R"({"fields":["A"],"rows":[["x"],]})"},
        {"unclosed string", R"({"fields":["A"],"rows":[["x)"},
        {"an array", R"([["A"],[["x"]]])"},
        {"empty", ""},
    };
    for (const auto& [name, body, json] : bodies) {
        SCOPED_TRACE(name);
        ExpectSameAnswer(Decoded(body), json ? ReferenceAnswer(body) : std::nullopt);
    }
}

TEST(RemoteWireTest, ArgumentsReadAsTheGeneralParserReadsThem) {
    // An empty array is a valid list of no arguments and must not be confused with a refusal. An
    // object, a null among the texts or text after the array must give no value.
    const QByteArray bodies[] = {
        R"(["a","b"])",           R"( [ "a" , "b" ] )", R"([])",
        R"(["\ud83d\ude00\/"])",  R"(["a",null])",      R"(["a"] x)",
        QByteArray("[\"\xff\"]"), R"({"a":"b"})",
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const bool texts =
            document.isArray() && std::all_of(document.array().begin(), document.array().end(),
                                              [](const QJsonValue& v) { return v.isString(); });
        // DecodeArguments reports a refusal by an empty optional, where DecodeResultSet and
        // DecodeFlag throw DbError.
        const auto decoded = RemoteWire::DecodeArguments(body);
        ASSERT_EQ(decoded.has_value(), texts);
        if (texts) {
            EXPECT_EQ(*decoded, document.toVariant().toStringList());
        }
    }
}

TEST(RemoteWireTest, FlagsAreWrittenAndReadAsTheGeneralParserDoes) {
    for (bool ran : {true, false}) {
        const QByteArray written = RemoteWire::EncodeFlag(ran);
        // The bytes must match exactly here, as this form holds no escapes whose hex digits could
        // differ in case.
        EXPECT_EQ(written, QJsonDocument(QJsonObject{{QStringLiteral("result"), ran}})
                               .toJson(QJsonDocument::Compact));
        EXPECT_EQ(RemoteWire::DecodeFlag(written), ran);
    }
    EXPECT_TRUE(RemoteWire::DecodeFlag(R"( {"result" : true} )"));
    // The number 1 is not taken for true; a flag has to be a JSON boolean.
    EXPECT_THROW(RemoteWire::DecodeFlag(R"({"result":1})"), DbError);
}

}  // namespace
