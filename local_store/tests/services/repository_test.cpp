/*
 * Gives each repository test a clean process state and a pinned clock, and runs raw SQL through
 * the LocalDatabase of the fixture's path, blocking until the job is done.
 */
#include "local_store/tests/services/repository_test.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"

#include "base/reset_registry.h"

namespace local_store::test {

void RepositoryTest::SetUp()
{
    base::resetAllForTesting();
    base::Clock::setCurrentForTesting(&clock);
}

void RepositoryTest::TearDown()
{
    // The database closes before the registry reset; the clock pointer is cleared because the
    // clock dies with the fixture.
    base::test::wait(LocalDatabase::close());
    base::resetAllForTesting();
    base::Clock::setCurrentForTesting(nullptr);
}

void RepositoryTest::exec(const QString &sqlText)
{
    auto db = base::test::wait(LocalDatabase::getInstance(path()));
    auto job = [sqlText](SQLite::Database &raw) { raw.exec(sqlText.toStdString()); };
    base::test::wait(db->run(std::move(job)));
}

qint64 RepositoryTest::scalar(const QString &sqlText)
{
    auto db = base::test::wait(LocalDatabase::getInstance(path()));
    auto job = [sqlText](SQLite::Database &raw) -> qint64 { return raw.execAndGet(sqlText.toStdString()).getInt64(); };
    return base::test::wait(db->run(std::move(job)));
}

} // namespace local_store::test
