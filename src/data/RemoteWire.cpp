/*
 * Turns calls, answers and errors into the JSON bodies exchanged with the remote service and reads
 * them back, keeping no state between calls. The encoders stream into a BodyWriter and return a
 * copy of its bytes. The decoders parse into a Body, find members with Member and build Qt values
 * with TextsOf, RowsOf and AnswerOf, which give nothing at the first value of a wrong type. The
 * argument decoders pass that nothing on, while the decoders of result sets, flags and batch
 * answers raise DbError. DecodeError and DecodeConflict instead fall back to the HTTP status or an
 * empty list.
 */
#include "RemoteWire.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "text/TextRoutines.h"

namespace RemoteWire {

namespace {

using JsonValue = rapidjson::Value;

// Being noreturn, it lets a caller test an optional, call this, and dereference the optional on
// the next line. The carriage return parts the sentence for the person from the technical detail.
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

// Writes a body: texts go in as UTF-16 and leave as UTF-8.
class BodyWriter {
  public:
    // The writer keeps a pointer to the buffer, so buffer_ has to stay declared before writer_.
    BodyWriter() : buffer_(nullptr, InitialBytes), writer_(buffer_) {}

    void Text(const QString& text) {
        // A lone half of a surrogate pair has no UTF-8 form: it is sent as Qt converts it
        // everywhere else, the database's drivers included.
        const QString& whole = HasLoneSurrogate(text) ? QString::fromUtf8(text.toUtf8()) : text;
        // The view only points into `whole`, whose life the reference extends to the end of the
        // method. A lone surrogate reaching the writer would make it stop inside the string,
        // leaving the body without its closing quote.
        const QStringView units(whole);
        writer_.String(units.utf16(), static_cast<rapidjson::SizeType>(units.size()));
    }
    void Texts(const QStringList& texts) {
        writer_.StartArray();
        for (const QString& text : texts) Text(text);
        writer_.EndArray();
    }
    // A value as WireValue gives it: a text or null.
    void Value(const QVariant& value) {
        const QVariant text = WireValue(value);
        if (text.isNull())
            writer_.Null();
        else
            Text(text.toString());
    }
    void RowList(const Rows& rows) {
        writer_.StartArray();
        for (const QVector<QVariant>& row : rows) {
            writer_.StartArray();
            for (const QVariant& value : row) Value(value);
            writer_.EndArray();
        }
        writer_.EndArray();
    }
    // The one place that writes the fields/rows shape, for a single query and for each read-back
    // of a batch alike; AnswerOf reads it, so the two must change together.
    void ResultSet(const QStringList& fieldNames, const Rows& rows) {
        writer_.StartObject();
        Key(u"fields");
        Texts(fieldNames);
        Key(u"rows");
        RowList(rows);
        writer_.EndObject();
    }
    // Keys are UTF-16 literals (u"...") because that is the writer's source encoding; the output
    // is UTF-8 all the same.
    void Key(std::u16string_view key) {
        writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    }
    // Gives the bare writer for structure, numbers and booleans. Callers must balance each start
    // with its end and write a key before each value of an object.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<>>&
    operator*() {
        return writer_;
    }

    // The bytes are copied, so the result outlives this writer. Call it once the outermost array
    // or object is closed, or the JSON is incomplete.
    QByteArray Body() const {
        return QByteArray(buffer_.GetString(), static_cast<qsizetype>(buffer_.GetSize()));
    }

  private:
    static bool HasLoneSurrogate(QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar unit = text[i];
            if (!unit.isSurrogate()) continue;
            if (!unit.isHighSurrogate() || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return true;
            // Steps over the low half of a sound pair, which the next round would otherwise take
            // for a lone one.
            ++i;
        }
        return false;
    }

    static constexpr std::size_t InitialBytes = 1024;  // a call's body, or most of an answer

    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<>>
        writer_;
};

// A body read whole; nothing when it is not JSON in valid UTF-8. A call's body is read in
// memory of its own: the parser's default takes 64 KiB from the heap for any body.
class Body {
  public:
    explicit Body(const QByteArray& bytes) {
        document_.Parse<rapidjson::kParseValidateEncodingFlag>(
            bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    // Gives null after a failed parse, so test the body as a bool before using the arrow.
    const JsonValue* operator->() const { return document_.HasParseError() ? nullptr : &document_; }
    explicit operator bool() const { return !document_.HasParseError(); }
    const JsonValue& operator*() const { return document_; }

  private:
    static constexpr std::size_t CallBytes = 8 * 1024;  // a call's values, parsed
    char memory_[CallBytes];
    // The order of these members matters: the allocator is built on memory_ and the document on
    // the allocator. Values that outgrow the 8 KiB go to chunks from the heap. Pointers got from
    // Member lead into this storage, so the Body must outlive them.
    rapidjson::MemoryPoolAllocator<> allocator_{memory_, sizeof memory_};
    rapidjson::Document document_{&allocator_};
};

// The member of `object` named `key`, the last when it is named twice; null when none.
const JsonValue* Member(const JsonValue& object, std::string_view key) {
    // A value that is no object simply has no members, so callers can ask an array or a number for
    // a key without testing its type first.
    if (!object.IsObject()) return nullptr;
    const JsonValue* found = nullptr;
    // The search runs to the end instead of stopping at the first match: {"number":1,"number":2}
    // gives 2.
    for (const auto& member : object.GetObject())
        if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key)
            found = &member.value;
    return found;
}

// The value must be a string. Its length is passed along, so a text with a zero character inside
// isn't cut short there.
QString TextOf(const JsonValue& text) {
    return QString::fromUtf8(text.GetString(), static_cast<qsizetype>(text.GetStringLength()));
}

// The texts of an array; nothing when it is not one of texts only. An absent one is empty
// when `absentIsEmpty`.
std::optional<QStringList> TextsOf(const JsonValue* value, bool absentIsEmpty = false) {
    // Absent is not the same as null: with `absentIsEmpty`, a batch without "then" is accepted,
    // but one with "then": null fails the array test below.
    if (!value) return absentIsEmpty ? std::optional<QStringList>(QStringList()) : std::nullopt;
    if (!value->IsArray()) return std::nullopt;
    QStringList texts;
    texts.reserve(value->Size());
    for (const JsonValue& text : value->GetArray()) {
        if (!text.IsString()) return std::nullopt;
        texts.append(TextOf(text));
    }
    return texts;
}

// Rows of texts and nulls, each of `width` values when width is not negative.
std::optional<Rows> RowsOf(const JsonValue* value, qsizetype width = -1) {
    if (!value || !value->IsArray()) return std::nullopt;
    Rows rows;
    rows.reserve(value->Size());
    for (const JsonValue& row : value->GetArray()) {
        // AnswerOf passes the number of field names as width, so three fields with a row of two
        // values make the whole answer malformed. Expectations carry no field names, so their rows
        // may have any width.
        if (!row.IsArray() || (width >= 0 && row.Size() != width)) return std::nullopt;
        QVector<QVariant> values;
        values.reserve(row.Size());
        for (const JsonValue& field : row.GetArray()) {
            // A null becomes an invalid QVariant and stays distinct from an empty text. Numbers
            // and booleans are refused: ["5"] is a row, [5] is not.
            if (field.IsNull())
                values.append(QVariant());
            else if (field.IsString())
                values.append(TextOf(field));
            else
                return std::nullopt;
        }
        rows.append(std::move(values));
    }
    return rows;
}

std::optional<Answer> AnswerOf(const JsonValue& value) {
    auto fields = TextsOf(Member(value, "fields"));
    if (!fields) return std::nullopt;
    auto rows = RowsOf(Member(value, "rows"), fields->size());
    if (!rows) return std::nullopt;
    return Answer{std::move(*fields), std::move(*rows)};
}

// The object form of a batch, its keys in the order peers have always received them.
void WriteBatchObject(BodyWriter& out, const BatchArguments& arguments) {
    (*out).StartObject();
    // The optional keys are left out when empty, and BatchOf reads their absence as empty again;
    // "statements" is written even for an empty list.
    if (!arguments.expectations.isEmpty()) {
        out.Key(u"expect");
        (*out).StartArray();
        for (const Expectation& expectation : arguments.expectations) {
            (*out).StartObject();
            out.Key(u"query");
            out.Text(expectation.signedQuery);
            out.Key(u"rows");
            out.RowList(expectation.rows);
            (*out).EndObject();
        }
        (*out).EndArray();
    }
    out.Key(u"statements");
    out.Texts(arguments.signedStatements);
    if (!arguments.signedReadBacks.isEmpty()) {
        out.Key(u"then");
        out.Texts(arguments.signedReadBacks);
    }
    if (!arguments.turn.isEmpty()) {
        out.Key(u"turn");
        out.Text(arguments.turn);
    }
    (*out).EndObject();
}

// The parts of the object form; nothing when one is malformed.
std::optional<BatchArguments> BatchOf(const JsonValue& batch) {
    BatchArguments arguments;
    auto statements = TextsOf(Member(batch, "statements"), true);
    auto readBacks = TextsOf(Member(batch, "then"), true);
    const JsonValue* turn = Member(batch, "turn");
    const JsonValue* expect = Member(batch, "expect");
    // The types are all checked before anything is taken over. Absent members are fine and leave
    // their defaults, so a missing "turn" and an empty one come out the same; members with other
    // names are ignored.
    if (!statements || !readBacks || (turn && !turn->IsString()) || (expect && !expect->IsArray()))
        return std::nullopt;
    arguments.signedStatements = std::move(*statements);
    arguments.signedReadBacks = std::move(*readBacks);
    if (turn) arguments.turn = TextOf(*turn);
    if (!expect) return arguments;
    for (const JsonValue& expectation : expect->GetArray()) {
        const JsonValue* query = Member(expectation, "query");
        auto rows = RowsOf(Member(expectation, "rows"));
        // One bad expectation rejects the whole batch; dropping it would let the statements run
        // without a check the caller relied on.
        if (!query || !query->IsString() || !rows) return std::nullopt;
        arguments.expectations.append({TextOf(*query), std::move(*rows)});
    }
    return arguments;
}

// An error body: {"error": {"description", further members, "number"}}, its keys in the order
// peers have always received them.
template <typename Between>
QByteArray ErrorBody(qint32 number, const QString& description, Between between, int position = 0) {
    BodyWriter out;
    (*out).StartObject();
    out.Key(u"error");
    (*out).StartObject();
    out.Key(u"description");
    out.Text(description);
    // The inner object is open here, so `between` must write whole members, a key with its value,
    // or nothing.
    between(out);
    out.Key(u"number");
    (*out).Int(number);
    // Positions count from 1, so the default 0 means that no statement is to blame and the key is
    // left out.
    if (position > 0) {
        out.Key(u"statement");
        (*out).Int(position);
    }
    (*out).EndObject();
    (*out).EndObject();
    return out.Body();
}

// These bytes are both what EncodeFlag sends and what the decoders compare against to skip
// parsing. A flag spaced otherwise still decodes, through the parser.
const QByteArray RanFlag = QByteArrayLiteral("{\"result\":true}");
const QByteArray NotRanFlag = QByteArrayLiteral("{\"result\":false}");

}  // namespace

QByteArray EncodeArguments(const QStringList& arguments) {
    BodyWriter out;
    out.Texts(arguments);
    return out.Body();
}

std::optional<QStringList> DecodeArguments(const QByteArray& body) {
    const Body read(body);
    // TextsOf copies each text into a QString, so nothing returned points into `read`, which ends
    // with this call.
    return read ? TextsOf(&*read) : std::nullopt;
}

QByteArray EncodeBatchArguments(const BatchArguments& arguments) {
    // With statements A and B and the extra K, a plain batch becomes [["A","B"],"K"]. With turn 7
    // it becomes [{"statements":["A","B"],"turn":"7"},"K"].
    const bool plain = arguments.turn.isEmpty() && arguments.expectations.isEmpty() &&
                       arguments.signedReadBacks.isEmpty();
    BodyWriter out;
    (*out).StartArray();
    if (plain)
        out.Texts(arguments.signedStatements);
    else
        WriteBatchObject(out, arguments);
    for (const QString& extra : arguments.extra) out.Text(extra);
    (*out).EndArray();
    return out.Body();
}

std::optional<BatchArguments> DecodeBatchArguments(const QByteArray& body) {
    const Body read(body);
    // An empty array is refused here because the code below reads all[0] and starts at begin() +
    // 1.
    if (!read || !read->IsArray() || read->Empty()) return std::nullopt;
    const auto all = read->GetArray();
    QStringList extra;
    for (auto rest = all.begin() + 1; rest != all.end(); ++rest) {
        if (!rest->IsString()) return std::nullopt;
        extra.append(TextOf(*rest));
    }
    std::optional<BatchArguments> arguments;
    // The type of the first element selects the form: an object goes to BatchOf, an array of texts
    // is the plain list, and anything else leaves `arguments` empty.
    if (all[0].IsObject())
        arguments = BatchOf(all[0]);
    else if (auto statements = TextsOf(&all[0]))
        arguments = BatchArguments{std::move(*statements), {}, {}, {}, {}};
    // The extras follow the first element in both forms, so they are attached once, after either
    // has been read.
    if (arguments) arguments->extra = std::move(extra);
    return arguments;
}

QByteArray EncodeBatchAnswer(const QVector<Answer>& readBacks) {
    // Without read-backs the answer is the plain flag, byte for byte, which DecodeBatchAnswer
    // recognises without parsing.
    if (readBacks.isEmpty()) return EncodeFlag(true);
    BodyWriter out;
    (*out).StartObject();
    out.Key(u"answers");
    (*out).StartArray();
    for (const Answer& answer : readBacks) out.ResultSet(answer.fieldNames, answer.rows);
    (*out).EndArray();
    out.Key(u"result");
    (*out).Bool(true);
    (*out).EndObject();
    return out.Body();
}

QVector<Answer> DecodeBatchAnswer(const QByteArray& body) {
    if (body == RanFlag) return {};
    const Body read(body);
    const JsonValue* result = read ? Member(*read, "result") : nullptr;
    // Only a true result counts as success. A false one says that the service refused to run the
    // batch and gets its own message; a missing result or one of another type is malformed.
    if (!result || !result->IsTrue()) {
        if (result && result->IsBool())
            throw DbError(TransportErrorNumber,
                          QStringLiteral("遠端服務沒有執行這些指令，資料未寫入。\r"
                                         "(the remote service did not run the statements)"));
        Malformed("the answer of a batch");
    }
    QVector<Answer> answers;
    const JsonValue* list = Member(*read, "answers");
    // A true result without a list of answers is a batch that ran and has nothing to read back,
    // not an error.
    if (!list || !list->IsArray()) return answers;
    for (const JsonValue& value : list->GetArray()) {
        auto answer = AnswerOf(value);
        if (!answer) Malformed("the answer of a batch");
        answers.append(std::move(*answer));
    }
    return answers;
}

// The positions go out twice, as words in the description and as numbers for DecodeConflict: 1 and
// 3 give "(expectations 1, 3)" and [1,3].
QByteArray EncodeConflict(const QList<int>& positions) {
    QStringList named;
    for (int position : positions) named.append(QString::number(position));
    return ErrorBody(ConflictStatus,
                     QStringLiteral("the data changed since it was read (expectations %1): "
                                    "nothing was written")
                         .arg(named.join(QStringLiteral(", "))),
                     [&](BodyWriter& out) {
                         out.Key(u"expectations");
                         (*out).StartArray();
                         for (int position : positions) (*out).Int(position);
                         (*out).EndArray();
                     });
}

QList<int> DecodeConflict(const QByteArray& body) {
    const Body read(body);
    QList<int> positions;
    const JsonValue* error = read ? Member(*read, "error") : nullptr;
    const JsonValue* list = error ? Member(*error, "expectations") : nullptr;
    if (!list || !list->IsArray()) return positions;
    for (const JsonValue& position : list->GetArray())
        if (position.IsNumber()) positions.append(static_cast<int>(position.GetDouble()));
    return positions;
}

QVariant WireValue(const QVariant& value) {
    if (value.isNull()) return {};
    // QVariant's own text of a floating-point value can use an exponent, such as 1e+20, so these
    // types go through PlainNumber instead.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return PlainNumber(value.toDouble());
    return value.toString();
}

QByteArray EncodeResultSet(const QStringList& fieldNames, const QVector<QVector<QVariant>>& rows) {
    BodyWriter out;
    out.ResultSet(fieldNames, rows);
    return out.Body();
}

Answer DecodeResultSet(const QByteArray& body) {
    const Body read(body);
    auto answer = read ? AnswerOf(*read) : std::nullopt;
    if (!answer) Malformed("a result set");
    return std::move(*answer);
}

QByteArray EncodeFlag(bool ran) {
    return ran ? RanFlag : NotRanFlag;
}

// A body that is neither of the two fixed texts is parsed, and further members beside "result" do
// no harm.
bool DecodeFlag(const QByteArray& body) {
    if (body == RanFlag || body == NotRanFlag) return body == RanFlag;
    const Body read(body);
    const JsonValue* result = read ? Member(*read, "result") : nullptr;
    if (!result || !result->IsBool()) Malformed("a true/false answer");
    return result->GetBool();
}

QByteArray EncodeError(qint32 number, const QString& description) {
    return ErrorBody(number, description, [](BodyWriter&) {});
}

QByteArray EncodeStatementError(qint32 number, const QString& description, int position) {
    return ErrorBody(
        number, description, [](BodyWriter&) {}, position);
}

// Returns the error for the caller to throw; it raises none for a malformed body.
DbError DecodeError(const QByteArray& body, int httpStatus) {
    const Body read(body);
    const JsonValue* error = read ? Member(*read, "error") : nullptr;
    const JsonValue* number = error ? Member(*error, "number") : nullptr;
    const JsonValue* description = error ? Member(*error, "description") : nullptr;
    // A body without a usable number and description, such as an HTML page sent with a 404, yields
    // an error numbered 404 with the text of Refusal.
    if (!number || !number->IsNumber() || !description || !description->IsString())
        return DbError(httpStatus, Refusal(httpStatus));
    // An error of the database itself comes with the engine's number under a heading of its
    // own; the service's refusals carry the status or no number of an engine.
    const auto code = static_cast<qint32>(number->GetDouble());
    // Number 400 under status 400 is the service's refusal: the heading of Refusal comes first,
    // then a carriage return and the description. Number 208 under status 500 is the database's,
    // so its description stands alone. Under 403 the heading is added whatever the number.
    const bool refused = code == httpStatus || code == TransportErrorNumber || httpStatus == 403;
    return DbError(
        code, refused ? Refusal(httpStatus) + u'\r' + TextOf(*description) : TextOf(*description));
}

}  // namespace RemoteWire
