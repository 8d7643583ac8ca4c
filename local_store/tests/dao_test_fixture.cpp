#include "local_store/tests/dao_test_fixture.h"

#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/dao/chat_message_dao.h"
#include "local_store/src/dao/chat_session_dao.h"
#include "local_store/src/dao/sync_task_dao.h"
#include "local_store/src/dao/zolt_file_info_dao.h"

namespace local_store::test {

static void resetAll()
{
    LocalDatabase::resetForTesting();
    SyncTaskDao::resetForTesting();
    ZoltFileInfoDao::resetForTesting();
    AIProviderConfigDao::resetForTesting();
    ChatSessionDao::resetForTesting();
    ChatMessageDao::resetForTesting();
    GeneratedFileDao::resetForTesting();
}

void DaoTest::SetUp()
{
    resetAll();
}

void DaoTest::TearDown()
{
    base::test::wait(LocalDatabase::close());
    resetAll();
}

std::shared_ptr<DatabaseHandle> DaoTest::db()
{
    return base::test::wait(LocalDatabase::getInstance(path()));
}

} // namespace local_store::test
