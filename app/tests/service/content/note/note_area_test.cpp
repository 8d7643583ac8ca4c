#include "app/tests/service/content/note/note_area_test.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/sql_row_json.h"
#include "base/console.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QElapsedTimer>

namespace tavrio::test {

using base::test::wait;

void NoteAreaTest::resetServices()
{
    NoteServiceImpl::resetForTesting();
    TagServiceImpl::resetForTesting();
    ZoltLinkServiceImpl::resetForTesting();
    TaskServiceImpl::resetForTesting();
    DocServiceImpl::resetForTesting();
    cloud_client::UserServiceImpl::resetForTesting();
}

void NoteAreaTest::SetUp()
{
    base::Clock::setCurrentForTesting(&clock);
    ContentTest::SetUp();
    resetServices();
    base::setConsoleSinkForTesting([this](const QString &line) { consoleLines.append(line); });
}

void NoteAreaTest::TearDown()
{
    ContentTest::TearDown();
    resetServices();
    base::setConsoleSinkForTesting({});
    base::Clock::setCurrentForTesting(nullptr);
}

void NoteAreaTest::settleUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        settle(10);
    settle();
}

QStringList NoteAreaTest::column(const QString &sqlText)
{
    auto db = wait(local_store::LocalDatabase::getInstance(databasePath()));
    const std::string statement = sqlText.toStdString();
    auto job = [statement](SQLite::Database &raw) {
        QStringList values;
        SQLite::Statement query(raw, statement);
        while (query.executeStep())
            values << QString::fromStdString(query.getColumn(0).getString());
        return values;
    };
    return wait(db->run(std::move(job)));
}

QStringList NoteAreaTest::relatedTagNames(const QString &targetId)
{
    return column(QString(QStringLiteral("SELECT t.name FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                         "WHERE r.deleted = 0 AND t.deleted = 0 AND r.targetId = '")
                          + targetId + QStringLiteral("' ORDER BY t.name")));
}

void NoteAreaTest::exec(const QString &sqlText)
{
    auto db = wait(local_store::LocalDatabase::getInstance(databasePath()));
    const std::string statement = sqlText.toStdString();
    auto job = [statement](SQLite::Database &raw) { raw.exec(statement); };
    wait(db->run(std::move(job)));
}

std::optional<base::Json> NoteAreaTest::storedRow(const QString &table, const QString &uuid)
{
    auto db = wait(local_store::LocalDatabase::getInstance(databasePath()));
    const std::string statement = "SELECT * FROM " + table.toStdString() + " WHERE uuid = ?";
    const std::string id = uuid.toStdString();
    auto job = [statement, id](SQLite::Database &raw) -> std::optional<base::Json> {
        SQLite::Statement query(raw, statement);
        query.bind(1, id);
        if (!query.executeStep())
            return std::nullopt;
        return sqlRowToJson(query);
    };
    return wait(db->run(std::move(job)));
}

std::vector<base::Json> NoteAreaTest::pushedRows(ZoltbakDataType type) const
{
    std::vector<base::Json> rows;
    for (const auto &push : pushesOf(type))
        rows.insert(rows.end(), push.rows.begin(), push.rows.end());
    return rows;
}

QString text(const base::Json &row, const char *key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        return {};
    return base::fromStd(it->get<std::string>());
}

} // namespace tavrio::test
