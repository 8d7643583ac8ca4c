#include "local_store/tests/services/repository_test.h"

#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/dao/chat_message_dao.h"
#include "local_store/src/dao/chat_session_dao.h"
#include "local_store/src/dao/zolt_file_info_dao.h"
#include "local_store/src/services/local_ai_chat_service.h"
#include "local_store/src/services/task_companion_services.h"
#include "local_store/src/database/sql.h"
#include "local_store/src/services/local_project_service.h"
#include "local_store/src/services/local_tag_scan_service.h"
#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_duvu_zir_content_service.h"
#include "local_store/src/services/local_zolt_task_service.h"
#include "local_store/src/services/local_zolt_link_service.h"
#include "local_store/src/services/local_zolt_task_node_record_service.h"
#include "local_store/src/services/local_zolt_task_statistic_service.h"
#include "local_store/src/services/local_system_log_service.h"
#include "local_store/src/services/local_user_service.h"
#include "local_store/src/services/local_zolt_file_info_service.h"

#include <functional>
#include <vector>

namespace local_store::test {

namespace {
std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> list{
        [] { LocalDatabase::resetForTesting(); },
        [] { ZoltFileInfoDao::resetForTesting(); },
        [] { LocalProjectService::resetForTesting(); },
        [] { LocalSystemLogService::resetForTesting(); },
        [] { LocalUserService::resetForTesting(); },
        [] { LocalZoltFileInfoService::resetForTesting(); },
        [] { LocalTagService::resetForTesting(); },
        [] { LocalTagScanService::resetForTesting(); },
        [] { LocalZoltNoteService::resetForTesting(); },
        [] { LocalDuvuZirService::resetForTesting(); },
        [] { LocalDuvuZirContentService::resetForTesting(); },
        [] { LocalZoltTaskService::resetForTesting(); },
        [] { LocalZoltLinkService::resetForTesting(); },
        [] { LocalZoltTaskNodeRecordService::resetForTesting(); },
        [] { LocalZoltTaskStatisticService::resetForTesting(); },
        [] { LocalAIChatService::resetForTesting(); },
        [] { LocalZoltTaskNodeFileService::resetForTesting(); },
        [] { LocalZoltTaskNodeIssueService::resetForTesting(); },
        [] { LocalZoltTaskNodeLinkService::resetForTesting(); },
        [] { ChatSessionDao::resetForTesting(); },
        [] { ChatMessageDao::resetForTesting(); },
        [] { GeneratedFileDao::resetForTesting(); },
        [] { AIProviderConfigDao::resetForTesting(); },
    };
    return list;
}
void resetAll()
{
    for (auto &r : resets())
        r();
}
} // namespace

void RepositoryTest::SetUp()
{
    resetAll();
    base::Clock::setCurrentForTesting(&clock);
}

void RepositoryTest::TearDown()
{
    base::test::wait(LocalDatabase::close());
    resetAll();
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
