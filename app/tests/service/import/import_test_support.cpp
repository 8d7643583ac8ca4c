#include "app/tests/service/import/import_test_support.h"

#include "app/service/space/space_config_service_impl.h"
#include "base/testing/wait.h"
#include "local_store/src/database/database_handle.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QProcess>
#include <QUuid>

namespace tavrio::test {

namespace {

QString sqlite(const QString &path, const QString &sqlText)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {path});
    EXPECT_TRUE(process.waitForStarted(10000));
    // The app's own connection may hold the write lock for a moment.
    process.write(".timeout 20000\n" + sqlText.toUtf8());
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString quote(const QString &text)
{
    QString copy = text;
    copy.replace(u'\'', QStringLiteral("''"));
    return u'\'' + copy + u'\'';
}

} // namespace

void runSql(const QString &path, const QString &sqlText)
{
    sqlite(path, sqlText);
}

QString sqlValue(const QString &path, const QString &sqlText)
{
    return sqlite(path, sqlText).section(u'\n', 0, 0);
}

void makeSchema(const QString &path)
{
    local_store::DatabaseHandle::openVersioned(path).reset();
}

void capBoundVariables(const QString &databasePath, int limit)
{
    auto db = base::test::wait(local_store::LocalDatabase::getInstance(databasePath));
    auto job = [limit](SQLite::Database &raw) { sqlite3_limit(raw.getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, limit); };
    base::test::wait(db->run(std::move(job)));
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString noteRow(const QString &uuid, qint64 userId, const QString &title, bool deleted, const QString &content)
{
    return QStringLiteral("INSERT INTO zolt_note (uuid, userId, title, noteType, noteContent, deleted, createTime, "
                          "updateTime) VALUES (%1, %2, %3, 'richtext', %4, %5, 1700000000000, 1700000000000);\n")
        .arg(quote(uuid))
        .arg(userId)
        .arg(quote(title), quote(content))
        .arg(deleted ? 1 : 0);
}

QString taskRow(const QString &uuid, qint64 userId, const QString &name)
{
    return QStringLiteral("INSERT INTO zolt_task (uuid, userId, name, createTime, updateTime) VALUES "
                          "(%1, %2, %3, 1700000000000, 1700000000000);\n")
        .arg(quote(uuid))
        .arg(userId)
        .arg(quote(name));
}

QString userRow(qint64 id, const QString &email, qint64 createTime)
{
    return QStringLiteral("INSERT INTO zolt_user (id, email, isLocal, createTime) VALUES (%1, %2, 1, %3);\n")
        .arg(id)
        .arg(email.isEmpty() ? QStringLiteral("NULL") : quote(email))
        .arg(createTime);
}

void ImportTest::SetUp()
{
    ContentTest::SetUp();
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
}

QString ImportTest::addSpace(const QString &id, const QString &name)
{
    SpaceConfig space;
    space.uuid = id;
    space.name = name;
    space.storagePath = home.file(QStringLiteral("spaces/") + id);
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    return *space.storagePath + QStringLiteral("/tavrio_local.db");
}

} // namespace tavrio::test
