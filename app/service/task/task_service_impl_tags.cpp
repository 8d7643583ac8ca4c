#include "app/service/task/task_service_impl.h"

#include "app/service/content/content_support.h"
#include "app/service/tag/tag_service_impl.h"
#include "local_store/src/services/local_tag_scan_service.h"

namespace tavrio {

// A saved task gets its tag rows and relations here, as a saved note does;
// received tasks get their relations from the receivers instead.
QCoro::Task<void> TaskServiceImpl::applyTags(QString databasePath, Task task)
{
    if (!task.tags || task.tags->isEmpty())
        co_return;
    auto &tags = TagServiceImpl::getInstance(_spaceId);
    for (const QString &name : content::readTagNames(task.tags))
        co_await tags.ensureTagExists(name);
    QStringList ids{task.uuid.toString()};
    co_await local_store::LocalTagScanService::getInstance(databasePath).scanTasksByIds(std::move(ids));
}

} // namespace tavrio
