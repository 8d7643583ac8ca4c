#include "app/service/link/zolt_link_service_impl.h"

#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/service/sync/data_change_hub.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/instance_map.h"
#include "local_store/src/services/local_zolt_link_service.h"

namespace tavrio {

using cloud_client::ZoltLink;
using cloud_client::ZoltLinkSet;
using local_store::LocalZoltLinkService;

namespace {

QCoro::Task<LocalZoltLinkService *> repositoryOf(QString spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_return &LocalZoltLinkService::getInstance(path);
}

} // namespace

ZoltLinkServiceImpl::ZoltLinkServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId))
{
}

ZoltLinkServiceImpl::~ZoltLinkServiceImpl() = default;

ZoltLinkServiceImpl &ZoltLinkServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<ZoltLinkServiceImpl>::get(spaceId, [&] { return new ZoltLinkServiceImpl(spaceId); });
}

void ZoltLinkServiceImpl::resetForTesting()
{
    base::InstanceMap<ZoltLinkServiceImpl>::reset();
}

QCoro::Task<void> ZoltLinkServiceImpl::sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows)
{
    co_await content::pushRows(_spaceId, type, std::move(rows));
}

void ZoltLinkServiceImpl::startPush(ZoltbakDataType type, std::vector<base::Json> rows, DataChangeFlag change)
{
    // Not announced on the bus; the pages hear of it, so the set list shows
    // the counters a link changed.
    DataChangeHub::noteLocalWrite(type, DataChangeNotifier::uuidsOf(rows), change);
    content::startDetached(sendToZoltbak(type, std::move(rows)), QStringLiteral("ZoltLinkService: 推送失败: "));
}

QCoro::Task<QList<ZoltLinkSet>> ZoltLinkServiceImpl::queryLinkSetList(QString keyword, std::optional<qint64> before)
{
    auto *repository = co_await repositoryOf(_spaceId);
    co_return co_await repository->queryLinkSetList(keyword, QStringList{}, before);
}

QCoro::Task<std::optional<ZoltLinkSet>> ZoltLinkServiceImpl::queryLinkSet(QString uuid)
{
    auto *repository = co_await repositoryOf(_spaceId);
    co_return co_await repository->queryLinkSet(uuid);
}

QCoro::Task<std::optional<ZoltLinkSet>> ZoltLinkServiceImpl::createLinkSet(ZoltLinkSet set)
{
    auto *repository = co_await repositoryOf(_spaceId);
    ZoltLinkSet stored = co_await repository->createLinkSet(std::move(set));
    startPush(ZoltbakDataType::linkSet, content::rowsOf(stored), DataChangeFlag::created);
    co_return stored;
}

QCoro::Task<void> ZoltLinkServiceImpl::updateLinkSet(ZoltLinkSet set)
{
    auto *repository = co_await repositoryOf(_spaceId);
    // Stamped here and kept by the repository, so the stored and the pushed copies carry one time.
    set.userId = 0;
    set.updateTime = base::DateTime::fromMs(base::Clock::current().nowMs());
    co_await repository->updateLinkSet(set);
    startPush(ZoltbakDataType::linkSet, content::rowsOf(set), DataChangeFlag::updated);
}

QCoro::Task<void> ZoltLinkServiceImpl::deleteLinkSet(QString uuid)
{
    auto live = co_await queryLinkSet(uuid);
    if (live)
        content::stampDeleted(*live, base::DateTime::now(), content::signedInUserId());
    auto *repository = co_await repositoryOf(_spaceId);
    co_await repository->deleteLinkSet(uuid);
    // The links deleted with the set do not travel: each device deletes them
    // with the set when it receives it (batchInsertLinkSets).
    if (live)
        startPush(ZoltbakDataType::linkSet, content::rowsOf(*live), DataChangeFlag::deleted);
}

QCoro::Task<QList<ZoltLink>> ZoltLinkServiceImpl::queryLinkList(QString linkSetUuid, QString keyword)
{
    auto *repository = co_await repositoryOf(_spaceId);
    co_return co_await repository->queryLinkList(linkSetUuid, keyword);
}

QCoro::Task<std::optional<ZoltLink>> ZoltLinkServiceImpl::queryLink(QString uuid)
{
    auto *repository = co_await repositoryOf(_spaceId);
    co_return co_await repository->queryLink(uuid);
}

QCoro::Task<std::optional<ZoltLink>> ZoltLinkServiceImpl::createLink(ZoltLink link)
{
    auto *repository = co_await repositoryOf(_spaceId);
    ZoltLink stored = co_await repository->createLink(std::move(link));
    startPush(ZoltbakDataType::link, content::rowsOf(stored), DataChangeFlag::created);
    co_return stored;
}

QCoro::Task<void> ZoltLinkServiceImpl::deleteLink(QString uuid)
{
    auto live = co_await queryLink(uuid);
    if (live)
        content::stampDeleted(*live, base::DateTime::now(), content::signedInUserId());
    auto *repository = co_await repositoryOf(_spaceId);
    co_await repository->deleteLink(uuid);
    if (live)
        startPush(ZoltbakDataType::link, content::rowsOf(*live), DataChangeFlag::deleted);
}

QCoro::Task<void> ZoltLinkServiceImpl::mergeRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    if (rows.empty())
        co_return;
    auto guard = co_await _lock.scopedLock();
    const auto winners = co_await content::mergeWinners(_spaceId, type, std::move(rows));
    if (type == ZoltbakDataType::link) {
        auto links = content::recordsOf<ZoltLink>(winners);
        if (links.isEmpty())
            co_return;
        auto *repository = co_await repositoryOf(_spaceId);
        co_await repository->batchInsertLinks(std::move(links));
    } else if (type == ZoltbakDataType::linkSet) {
        auto sets = content::recordsOf<ZoltLinkSet>(winners);
        if (sets.isEmpty())
            co_return;
        auto *repository = co_await repositoryOf(_spaceId);
        co_await repository->batchInsertLinkSets(std::move(sets));
    }
}

} // namespace tavrio
