#include "local_store/src/database/local_database.h"
#include "base/sql/sql.h"
#include "local_store/tests/test_support.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace local_store;
using base::test::wait;

namespace {

class LocalDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalDatabase::resetForTesting(); }
    void TearDown() override
    {
        wait(LocalDatabase::close());
        LocalDatabase::resetForTesting();
    }
    base::test::TempHome home;
};

int userVersion(const QString &path)
{
    return test::sqliteShell(path, QStringLiteral("PRAGMA user_version;")).trimmed().toInt();
}

} // namespace

TEST_F(LocalDatabaseTest, NewFileMatchesTheGoldenSchemaAtVersion30)
{
    ASSERT_TRUE(test::haveSqliteShell()) << "sqlite3 shell missing";
    test::ConsoleCapture console;
    const QString path = home.file(QStringLiteral("space/a/tavrio_local.db"));
    auto db = wait(LocalDatabase::getInstance(path));
    ASSERT_TRUE(db->isOpen());
    wait(db->close());

    EXPECT_EQ(userVersion(path), 30);
    const QString schema = test::sqliteShell(path, QStringLiteral(".schema\n"));
    QFile golden(test::goldenPath(QStringLiteral("schema_v30.sql")));
    if (!golden.open(QIODevice::ReadOnly)) {
        QFile out(QStringLiteral("/tmp/local_store_schema_v30.sql"));
        out.open(QIODevice::WriteOnly);
        out.write(schema.toUtf8());
        FAIL() << "golden schema missing; actual written to /tmp/local_store_schema_v30.sql";
    }
    EXPECT_EQ(schema, QString::fromUtf8(golden.readAll()));

    const QString counts = test::sqliteShell(
        path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%';"
                             "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL;"
                             "PRAGMA journal_mode;"));
    // The 50 tables and 79 indexes of version 30, the pending-push journal with its index, and the
    // note search index (its table, four tables of its own, the note list's indexes by creation, update and title).
    EXPECT_EQ(counts.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"56", "83", "wal"}));
    EXPECT_TRUE(console.contains(QStringLiteral("[LocalDatabase] Creating database, version: 30")));
    EXPECT_FALSE(console.contains(QStringLiteral("[MigrationRunner]")));
}

TEST_F(LocalDatabaseTest, OneHandlePerPathTextUntilClosed)
{
    const QString path = home.file(QStringLiteral("s/tavrio_local.db"));
    auto a = wait(LocalDatabase::getInstance(path));
    auto b = wait(LocalDatabase::getInstance(path));
    EXPECT_EQ(a, b);
    // The same file written another way is another cache entry.
    auto c = wait(LocalDatabase::getInstance(home.file(QStringLiteral("s/./tavrio_local.db"))));
    EXPECT_NE(a, c);

    wait(LocalDatabase::close());
    EXPECT_FALSE(a->isOpen());
    EXPECT_THROW(wait(a->run([](SQLite::Database &) { return 1; })), DatabaseClosedError);
    auto d = wait(LocalDatabase::getInstance(path));
    EXPECT_NE(a, d);
    EXPECT_EQ(wait(d->run([](SQLite::Database &db) { return db.execAndGet("PRAGMA user_version").getInt(); })), 30);

    // A handle closed behind the cache's back is replaced too.
    wait(d->close());
    auto e = wait(LocalDatabase::getInstance(path));
    EXPECT_NE(d, e);
    EXPECT_TRUE(e->isOpen());
}

TEST_F(LocalDatabaseTest, DefaultPathIsInTheDocumentsFolder)
{
    auto a = wait(LocalDatabase::getInstance());
    auto b = wait(LocalDatabase::getInstance());
    EXPECT_EQ(a, b);
    EXPECT_EQ(QFileInfo(a->path()).fileName(), QStringLiteral("tavrio_local.db"));
    EXPECT_TRUE(a->path().startsWith(home.path() + QStringLiteral("/Documents/")));
    EXPECT_TRUE(QFileInfo::exists(a->path()));
}

TEST_F(LocalDatabaseTest, ConcurrentFirstRequestsOpenTheFileOnce)
{
    test::ConsoleCapture console;
    const QString path = home.file(QStringLiteral("c/tavrio_local.db"));
    auto first = LocalDatabase::getInstance(path);
    auto second = LocalDatabase::getInstance(path);
    auto a = wait(std::move(first));
    auto b = wait(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(console.count(QStringLiteral("[LocalDatabase] Opening database: ")), 1);
}

TEST_F(LocalDatabaseTest, NewerFileKeepsItsVersionAndSchema)
{
    const QString path = home.file(QStringLiteral("newer.db"));
    {
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("CREATE TABLE future_table(x INTEGER); PRAGMA user_version = 31;");
    }
    test::ConsoleCapture console;
    auto db = wait(LocalDatabase::getInstance(path));
    auto result = wait(db->run([](SQLite::Database &raw) {
        return std::make_pair(raw.execAndGet("PRAGMA user_version").getInt(),
                              raw.execAndGet("SELECT count(*) FROM sqlite_master WHERE type='table'").getInt());
    }));
    EXPECT_EQ(result.first, 31);
    EXPECT_EQ(result.second, 1);
    EXPECT_FALSE(console.contains(QStringLiteral("[MigrationRunner]")));
    EXPECT_FALSE(console.contains(QStringLiteral("Creating database")));
}

TEST_F(LocalDatabaseTest, CloseWithEmptyCacheDoesNothing)
{
    EXPECT_NO_THROW(wait(LocalDatabase::close()));
}

// Bad files: the open fails with a clear error, the file is not touched and
// nothing is cached, so the next request tries again.
struct BadFileCase
{
    const char *name;
    std::function<void(const QString &path)> make;
    const char *errorPart;
};

class BadFileTest : public LocalDatabaseTest, public ::testing::WithParamInterface<BadFileCase>
{};

static void makeValidFile(const QString &path)
{
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    raw.exec("CREATE TABLE t(a, b)");
    SQLite::Statement insert(raw, "INSERT INTO t VALUES (?, randomblob(200))");
    raw.exec("BEGIN");
    for (int i = 0; i < 2000; ++i) {
        insert.bind(1, i);
        insert.exec();
        insert.reset();
    }
    raw.exec("COMMIT; PRAGMA user_version = 12;");
}

TEST_P(BadFileTest, FailsClearlyAndLeavesTheFileAlone)
{
    const QString path = home.file(QStringLiteral("bad/tavrio_local.db"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    GetParam().make(path);
    const QByteArray before = test::fileHash(path);
    const qint64 sizeBefore = QFileInfo(path).size();

    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            wait(LocalDatabase::getInstance(path));
            FAIL() << "open succeeded";
        } catch (const DatabaseOpenError &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(path)) << e.what();
            EXPECT_TRUE(text.contains(QLatin1String(GetParam().errorPart))) << e.what();
        }
    }
    EXPECT_EQ(test::fileHash(path), before);
    EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFileCase{"NotADatabase",
                    [](const QString &path) {
                        QFile f(path);
                        f.open(QIODevice::WriteOnly);
                        f.write("this is a text file, not a database\n");
                    },
                    "file is not a database"},
        BadFileCase{"Truncated",
                    [](const QString &path) {
                        makeValidFile(path);
                        QFile f(path);
                        f.open(QIODevice::ReadWrite);
                        f.resize(f.size() / 3);
                    },
                    "malformed"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LocalDatabaseTest, ReadOnlyFolderGivesAClearError)
{
    // Root ignores permission bits, so a read-only file system stands in there.
    QString folder;
    QString chmodded;
    if (geteuid() == 0) {
        folder = QStringLiteral("/proc/self");
    } else {
        chmodded = home.file(QStringLiteral("ro"));
        QDir().mkpath(chmodded);
        QFile::setPermissions(chmodded, QFile::ReadOwner | QFile::ExeOwner);
        folder = chmodded;
    }
    const QString path = QString(folder + QStringLiteral("/tavrio_local.db"));
    EXPECT_THROW(wait(LocalDatabase::getInstance(path)), DatabaseOpenError);
    EXPECT_FALSE(QFileInfo::exists(path));
    // A folder that cannot be made at all.
    EXPECT_THROW(wait(LocalDatabase::getInstance(QString(folder + QStringLiteral("/sub/tavrio_local.db")))),
                 DatabaseOpenError);
    if (!chmodded.isEmpty())
        QFile::setPermissions(chmodded, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
