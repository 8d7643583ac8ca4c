#include "local_store/tests/dao_test_fixture.h"

#include "base/reset_registry.h"

namespace local_store::test {

void DaoTest::SetUp()
{
    base::resetAllForTesting();
}

void DaoTest::TearDown()
{
    base::test::wait(LocalDatabase::close());
    base::resetAllForTesting();
}

std::shared_ptr<DatabaseHandle> DaoTest::db()
{
    return base::test::wait(LocalDatabase::getInstance(path()));
}

} // namespace local_store::test
