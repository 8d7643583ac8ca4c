#include "base/record_error.h"

#include "base/sql/loose_values.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace base;

namespace {

struct SqlFile : ::testing::Test
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("t.db"));
    SQLite::Database db{path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};

    void SetUp() override { db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v)"); }
};

// Each storage class goes in as given and comes back as the same alternative;
// sqlite3 itself reads the stored class, so a text bound as a blob (or the
// reverse) cannot pass.
TEST_F(SqlFile, EveryStorageClassSurvivesTheRoundTrip)
{
    struct Case
    {
        SqlValue value;
        const char *storedAs;
    };
    const QList<Case> cases{
        {SqlValue{}, "null"},
        {qint64(-9007199254740993LL), "integer"},
        {2.5, "real"},
        {QStringLiteral("中文 text"), "text"},
        {QString(), "text"},
        {QByteArray("\0\1\2", 3), "blob"},
    };
    for (qsizetype i = 0; i < cases.size(); ++i)
        sql::insert(db, QStringLiteral("t"), RowMap{{QStringLiteral("id"), qint64(i)}, {QStringLiteral("v"), cases[i].value}});

    const QList<RowMap> rows = sql::query(db, QStringLiteral("SELECT v FROM t ORDER BY id"));
    ASSERT_EQ(rows.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows[i].value(QStringLiteral("v")), cases[i].value) << i;

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    QProcess shell;
    shell.start(sqlite3, {path, QStringLiteral("SELECT typeof(v) FROM t ORDER BY id")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const QStringList classes = QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(classes.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(classes[i], QLatin1String(cases[i].storedAs)) << i;
}

TEST(SqlValue, VariantsBindAsTheirStorageClass)
{
    struct Case
    {
        QVariant in;
        SqlValue out;
    };
    const QList<Case> cases{
        {QVariant(), SqlValue{}},
        {QVariant(QMetaType::fromType<QString>()), SqlValue{}},
        {QVariant(true), qint64(1)},
        {QVariant(false), qint64(0)},
        {QVariant(int(-3)), qint64(-3)},
        {QVariant(quint32(7)), qint64(7)},
        {QVariant(qlonglong(1) << 40), qint64(qlonglong(1) << 40)},
        {QVariant(1.25f), 1.25},
        {QVariant(QByteArray("b")), QByteArray("b")},
        {QVariant(QStringLiteral("t")), QStringLiteral("t")},
        {QVariant(QString()), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sql::fromVariant(c.in), c.out) << c.in.typeName();
    for (const SqlValue &v : {SqlValue{}, SqlValue(qint64(5)), SqlValue(0.5), SqlValue(QStringLiteral("x")),
                              SqlValue(QByteArray("y"))})
        EXPECT_EQ(sql::fromVariant(sql::toVariant(v)), v) << describe(v).toStdString();
}

// Older files hold numbers as text and texts as blobs; the loose readers take
// them, and refuse what no reading can make an integer of.
TEST(SqlLooseValues, ReadWhatOlderLayoutsStored)
{
    const RowMap row{{QStringLiteral("int"), qint64(42)},       {QStringLiteral("real"), 3.75},
                     {QStringLiteral("numText"), QStringLiteral("17")}, {QStringLiteral("word"), QStringLiteral("x")},
                     {QStringLiteral("blob"), QByteArray("字")},  {QStringLiteral("null"), SqlValue{}}};
    struct IntCase
    {
        const char *column;
        std::optional<qint64> expected;
    };
    for (const IntCase &c : {IntCase{"int", 42}, IntCase{"real", 3}, IntCase{"numText", 17}, IntCase{"null", {}},
                             IntCase{"missing", {}}})
        EXPECT_EQ(sql::looseInt(row, QLatin1String(c.column)), c.expected) << c.column;
    EXPECT_THROW(sql::looseInt(row, QStringLiteral("word")), TypeError);
    EXPECT_THROW(sql::looseInt(row, QStringLiteral("blob")), TypeError);
    EXPECT_EQ(sql::intOr(row, QStringLiteral("missing"), -1), -1);

    struct TextCase
    {
        const char *column;
        std::optional<QString> expected;
    };
    for (const TextCase &c : {TextCase{"int", QStringLiteral("42")}, TextCase{"real", QStringLiteral("3.75")},
                              TextCase{"word", QStringLiteral("x")}, TextCase{"blob", QStringLiteral("字")},
                              TextCase{"null", {}}, TextCase{"missing", {}}})
        EXPECT_EQ(sql::looseText(row, QLatin1String(c.column)), c.expected) << c.column;
    EXPECT_EQ(sql::textOr(row, QStringLiteral("null"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(SqlFile, TransactionsRollBackJoinAndTakeTheLockTheyAskFor)
{
    EXPECT_THROW(sql::transaction(db,
                                  [&] {
                                      sql::execute(db, QStringLiteral("INSERT INTO t(id, v) VALUES (1, 'a')"));
                                      throw std::runtime_error("stop");
                                  }),
                 std::runtime_error);
    EXPECT_FALSE(sql::queryFirst(db, QStringLiteral("SELECT id FROM t")).has_value());
    EXPECT_FALSE(sql::inTransaction(db));

    // An inner transaction joins the outer one: its rows go with the outer rollback.
    sql::begin(db);
    sql::transaction(db, [&] { sql::execute(db, QStringLiteral("INSERT INTO t(id, v) VALUES (?, ?)"), {qint64(2), 2.0}); });
    EXPECT_TRUE(sql::inTransaction(db));
    sql::rollback(db);
    EXPECT_FALSE(sql::queryFirst(db, QStringLiteral("SELECT id FROM t")).has_value());

    // Only an immediate or exclusive begin holds the write lock before the first write.
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    for (const auto mode : {sql::Begin::Deferred, sql::Begin::Immediate, sql::Begin::Exclusive}) {
        const bool locks = mode != sql::Begin::Deferred;
        sql::transaction(db, mode, [&] {
            bool refused = false;
            try {
                other.exec("INSERT INTO t(v) VALUES (0)");
            } catch (const SQLite::Exception &) {
                refused = true;
            }
            EXPECT_EQ(refused, locks) << int(mode);
        });
    }
}

TEST_F(SqlFile, SchemaQuestionsAndStatementsFromColumns)
{
    EXPECT_TRUE(sql::tableExists(db, QStringLiteral("t")));
    EXPECT_FALSE(sql::tableExists(db, QStringLiteral("none")));
    EXPECT_TRUE(sql::addColumnIfNotExists(db, QStringLiteral("t"), QStringLiteral("extra"), QStringLiteral("TEXT DEFAULT ''")));
    EXPECT_FALSE(sql::addColumnIfNotExists(db, QStringLiteral("t"), QStringLiteral("extra"), QStringLiteral("TEXT")));
    EXPECT_EQ(sql::columnNames(db, QStringLiteral("t")), QStringList({"id", "v", "extra"}));
    EXPECT_FALSE(sql::tryExecute(db, QStringLiteral("ALTER TABLE t ADD COLUMN extra TEXT")));

    // Replace keeps one row per key; the quoted names take a reserved word.
    db.exec("CREATE TABLE k(\"order\" TEXT PRIMARY KEY, n INTEGER)");
    const QString replace = sql::insertSql(QStringLiteral("k"), {"order", "n"}, sql::Conflict::Replace);
    for (qint64 n : {1, 2})
        sql::execute(db, replace, {QStringLiteral("a"), n});
    const QList<RowMap> rows = sql::query(db, QStringLiteral("SELECT n FROM k"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].optInt(QStringLiteral("n")), 2);
    EXPECT_EQ(sql::execute(db, QStringLiteral("UPDATE k SET n = n + 1")), 1);
    EXPECT_EQ(sql::placeholders(3), QStringLiteral("?,?,?"));
}

} // namespace
