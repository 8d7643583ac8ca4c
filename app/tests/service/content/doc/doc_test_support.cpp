/*
 * Pins the clock and resets four services around each DocAreaTest, and offers a raw SQL probe of
 * the space file. The clock goes in first and comes out last, so the base fixture and the resets
 * run under it.
 */
#include "app/tests/service/content/doc/doc_test_support.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/project/project_service_impl.h"
#include "app/service/tag/tag_service_impl.h"

namespace tavrio::test {

namespace {
void resetServices()
{
    DocServiceImpl::resetForTesting();
    ProjectServiceImpl::resetForTesting();
    ZoltFileServiceImpl::resetForTesting();
    TagServiceImpl::resetForTesting();
}
} // namespace

void DocAreaTest::SetUp()
{
    base::Clock::setCurrentForTesting(&fixedClock);
    ContentTest::SetUp();
    resetServices();
}

void DocAreaTest::TearDown()
{
    ContentTest::TearDown();
    resetServices();
    base::Clock::setCurrentForTesting(nullptr);
}

void DocAreaTest::useTickingClock()
{
    // Starts from the fixed clock's present time and replaces it until TearDown.
    tickingClock = std::make_unique<TickingClock>(fixedClock.nowMs());
    base::Clock::setCurrentForTesting(tickingClock.get());
}

// Gives -1 both for no row and for NULL, so a stored -1 looks the same.
qint64 DocAreaTest::scalar(const QString &sql) const
{
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sql.toStdString());
    if (!query.executeStep() || query.getColumn(0).isNull())
        return -1;
    return query.getColumn(0).getInt64();
}

} // namespace tavrio::test
