/*
 * Keeps the storage requests now under way, grouped by client id, which oldest() and changed()
 * treat as the space id. StorageActivity reports each begin and end to this watcher, from
 * construction to destruction.
 */
#include "app/service/sync/storage_waits.h"

#include "backup/src/service/storage/storage_failure.h"
#include "base/instance_map.h"

namespace tavrio {

StorageWaits::StorageWaits()
{
    backup::StorageActivity::addWatcher(this);
}

StorageWaits::~StorageWaits()
{
    backup::StorageActivity::removeWatcher(this);
}

StorageWaits &StorageWaits::instance()
{
    return base::InstanceMap<StorageWaits>::get(QStringLiteral("process"), [] { return new StorageWaits; });
}

std::optional<StorageWaits::Wait> StorageWaits::oldest(const QString &spaceId) const
{
    const auto it = _open.constFind(spaceId);
    if (it == _open.constEnd() || it->isEmpty())
        return std::nullopt;
    // Requests are appended as they begin and removal keeps their order, so the first has waited
    // longest. With three open, count is 3.
    const backup::StorageActivity::Request &first = it->first();
    Wait wait;
    wait.sending = !backup::isRead(first.verb);
    wait.object = backup::storedObjectText(first.path);
    wait.startedMs = first.startedMs;
    wait.count = int(it->size());
    return wait;
}

void StorageWaits::requestBegan(const backup::StorageActivity::Request &request)
{
    if (request.clientId.isEmpty())
        return;
    _open[request.clientId].append(request);
    Q_EMIT changed(request.clientId);
}

void StorageWaits::requestEnded(const backup::StorageActivity::Request &request, bool)
{
    // A request without a client id was not recorded when it began, so its end finds no entry and
    // signals nothing.
    const auto it = _open.find(request.clientId);
    if (it == _open.end())
        return;
    it->removeIf([&](const backup::StorageActivity::Request &open) { return open.id == request.id; });
    // Only spaces with an open request keep an entry.
    if (it->isEmpty())
        _open.erase(it);
    Q_EMIT changed(request.clientId);
}

} // namespace tavrio
