/*
 * Gives screen tests a database they can fill row by row, and a gateway that records the SQL
 * passing through it. The seeding methods build INSERT statements as text and run them directly on
 * the test database, so they leave no trace in the recorded list. Code under test works through
 * CountingGateway, which notes each statement before handing it on and can make a chosen query
 * fail. A window that owns and closes its gateway gets a Forwarder instead, which shares that one
 * recorder. Rows reads tables back as plain text, again past the recorder, for comparison with
 * expected strings.
 */
#include "ScreenFixture.h"

#include "data/DbError.h"
#include "text/TextRoutines.h"

namespace {

// Makes an SQL text literal, doubling single quotes: O'Neil becomes 'O''Neil'. Empty text gives ''
// and not NULL.
QString Q(const QString& text) {
    return u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

// A gateway that hands everything to the counting one; the window owns it. Closing it is
// counted, the database stays open for the test.
class Forwarder : public ForwardingGateway {
  public:
    // The cast picks the wrapping constructor. CountingGateway is itself a ForwardingGateway, so
    // without it overload resolution would prefer the copy constructor.
    explicit Forwarder(CountingGateway& inner)
        : ForwardingGateway(static_cast<Gateway&>(inner)), inner_(inner) {}
    void Close() override { ++inner_.windowCloses; }

  private:
    // Kept under its own type to reach windowCloses. The counting gateway must outlive this
    // object.
    CountingGateway& inner_;
};

}  // namespace

void CountingGateway::OpenResultSet(const SqlStatement& statement) {
    statements.append(statement.Text());
    // The text is recorded first, so a query made to fail still appears in the list but never
    // reaches the database. The isEmpty test is needed because contains is true for an empty
    // string, which would fail every query.
    if (!failOn.isEmpty() && statements.last().contains(failOn))
        throw DbError(-2147217900, QStringLiteral("no such table: broken"));
    ForwardingGateway::OpenResultSet(statement);
}

bool CountingGateway::ExecuteStatement(const SqlStatement& statement) {
    statements.append(statement.Text());
    return ForwardingGateway::ExecuteStatement(statement);
}

bool CountingGateway::ExecuteStatements(const SqlStatements& statements) {
    // The parameter hides the member of the same name, hence this->. The whole batch is recorded
    // before it runs, so its texts stay listed even if it fails.
    this->statements.append(Texts(statements));
    return ForwardingGateway::ExecuteStatements(statements);
}

std::optional<QVector<QVector<SharedResultSet::Row>>> CountingGateway::ExecuteAndRead(
    const SqlStatements& statements, const SqlStatements& queries) {
    // Writes are listed before the queries, the order in which tests expect to find them.
    this->statements.append(Texts(statements + queries));
    return ForwardingGateway::ExecuteAndRead(statements, queries);
}

// Without an available database counting_ stays null, so tests must check availability before they
// use the gateway.
ScreenDatabase::ScreenDatabase(const Backend& backend) : database_(backend) {
    if (database_.Unavailable().isEmpty())
        counting_ = std::make_unique<CountingGateway>(database_.Db());
}

// Needs counting_ to be set. The result refers to it, so this ScreenDatabase must outlive the
// window that owns the gateway.
std::unique_ptr<Gateway> ScreenDatabase::ForwardingGateway() {
    return std::make_unique<Forwarder>(*counting_);
}

void ScreenDatabase::Class(const QString& key, const QString& name, const QString& year,
                           const QString& start, const QString& end, const QString& status,
                           const QString& branch) {
    // %2 appears twice: the key fills both CLASS_KEY and CLASS_NO.
    database_.Exec(QStringLiteral("INSERT INTO TFM02 (BRANCH,CLASS_KEY,CLASS_NAME_CHI,CLASS_NO,"
                                  "CLASS_YEAR,ST_DATE,END_DATE,STATUS_CODE) VALUES (%1,%2,%3,%2,"
                                  "%4,%5,%6,%7)")
                       .arg(Q(branch), Q(key), Q(name), Q(year), Q(start), Q(end), Q(status)));
}

void ScreenDatabase::Student(const QString& number, const QString& name, const QString& branch) {
    database_.Exec(QStringLiteral("INSERT INTO TFM01 (BRANCH,STUD_NO,NAME_CHI) VALUES (%1,%2,%3)")
                       .arg(Q(branch), Q(number), Q(name)));
}

// The branch is fixed at '01' here. The student number is quoted as given, so a trailing blank as
// in "S9 " stays in the statement.
void ScreenDatabase::Enrol(const QString& classKey, const QString& student, const QString& start,
                           const QString& status, const QString& updated) {
    database_.Exec(QStringLiteral("INSERT INTO TFT02 (BRANCH,CLASS_NO,STUD_NO,ST_DATE,STATUS_CODE,"
                                  "UPDATE_DATE) VALUES ('01',%1,%2,%3,%4,%5)")
                       .arg(Q(classKey), Q(student), Q(start), Q(status), Q(updated)));
}

void ScreenDatabase::FeeKind(const QString& kind, const QString& name, const QString& branch,
                             const QString& way, const QString& amount) {
    database_.Exec(QStringLiteral("INSERT INTO TFC05 (BRANCH,FEE_KIND,FEE_KIND_DESC,FEE_WAY,"
                                  "FEE_AMT) VALUES (%1,%2,%3,%4,%5)")
                       .arg(Q(branch), Q(kind), Q(name), Q(way), Q(amount)));
}

void ScreenDatabase::Line(const QString& classKey, const QString& month, const QString& student,
                          const QString& seq, const QString& kind, const QString& way,
                          const QString& amount, const QString& discount, const QString& total,
                          const QString& remark, const QString& lineRemark) {
    // Amounts go in unquoted, and an empty one becomes NULL: "100" gives 100, "" gives NULL, "0" a
    // stored zero.
    auto number = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("NULL") : text;
    };
    // The first arg call fills %1 to %9, the second %10 and %11. With the remarks put in last, a
    // percent sign followed by digits in them is not taken for a placeholder.
    database_.Exec(QStringLiteral("INSERT INTO TFT08 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,"
                                  "FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2) VALUES "
                                  "('01',%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11)")
                       .arg(Q(classKey), Q(month), Q(student), Q(seq), Q(kind), Q(way),
                            number(amount), number(discount), number(total))
                       .arg(Q(remark), Q(lineRemark)));
}

void ScreenDatabase::Received(const QString& classKey, const QString& month, const QString& student,
                              const QString& way, const QString& amount) {
    database_.Exec(QStringLiteral("INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,"
                                  "COLL_AMT,PAY_AMT) VALUES ('01',%1,%2,%3,%4,0,%5)")
                       .arg(Q(classKey), Q(month), Q(way), Q(student), amount));
    // A nonzero amount also gets a payment row, so TFT09 adds up to the same sum as the summary's
    // PAY_AMT. "500" writes both rows, "0" only the summary row.
    if (TextValue(amount) != 0)
        Payment(classKey, month, student, way, QStringLiteral("9999"), amount);
}

void ScreenDatabase::Payment(const QString& classKey, const QString& month, const QString& student,
                             const QString& way, const QString& seq, const QString& amount) {
    database_.Exec(QStringLiteral("INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,"
                                  "PAY_SEQ,PAY_AMT) VALUES ('01',%1,%2,%3,%4,%5,%6)")
                       .arg(Q(classKey), Q(month), Q(student), Q(way), Q(seq), amount));
}

void ScreenDatabase::ProcessingFlag(const QString& classKey, const QString& student,
                                    const QString& flag) {
    database_.Exec(QStringLiteral("INSERT INTO TFM06 (BRANCH,CLASS_NO,STUD_NO,PROC_YN) VALUES "
                                  "('01',%1,%2,%3)")
                       .arg(Q(classKey), Q(student), Q(flag)));
}

QStringList ScreenDatabase::Rows(const QString& sql) {
    // Reads past the counting gateway, so looking at tables does not change the statements a test
    // checks.
    Gateway& db = database_.Direct();
    QString statement = sql;
    db.OpenResultSet(statement);
    const auto result = db.ResultSet();
    QStringList rows;
    for (; !result->Eof(); result->MoveNext()) {
        QStringList values;
        for (int field = 0; field < result->FieldNames().size(); ++field) {
            const QVariant value = result->Field(field);
            const int type = value.typeId();
            // Numeric types are written through PlainNumber, so that expected strings need not
            // depend on which of them an engine returns for a column.
            const bool number =
                type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
            values.append(value.isNull() ? QStringLiteral("<null>")
                          : number       ? PlainNumber(value.toDouble())
                                         : value.toString());
        }
        rows.append(values.join(u'|'));
    }
    db.ReleaseDataObjects();
    return rows;
}
