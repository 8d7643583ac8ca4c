#include "app/service/sync/data_sync_refresh_mixin.h"

#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_timers.h"
#include "base/error.h"

#include <QDebug>

namespace tavrio {

namespace {

bool taskOfKind(const SyncStateEvent &event, std::initializer_list<DataType> kinds)
{
    if (event.type != SyncEventType::taskChanged || !event.task || !event.task->dataType)
        return false;
    return std::find(kinds.begin(), kinds.end(), *event.task->dataType) != kinds.end();
}

QCoro::Task<void> callRefresh(DataSyncRefreshMixin::Refresh refresh)
{
    try {
        co_await refresh();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Failed to call refresh:" << base::errorMessage(e);
    }
}

} // namespace

DataSyncRefreshMixin::DataSyncRefreshMixin(Reacts reacts, Refresh refresh, QObject *parent)
    : QObject(parent), _reacts(std::move(reacts)), _refresh(std::move(refresh))
{
}

DataSyncRefreshMixin::~DataSyncRefreshMixin()
{
    *_alive = false;
    onDispose();
}

std::unique_ptr<DataSyncRefreshMixin> DataSyncRefreshMixin::forNotes(Refresh refresh, QObject *parent)
{
    return std::make_unique<DataSyncRefreshMixin>(
        [](const SyncStateEvent &e) { return e.type == SyncEventType::completed || taskOfKind(e, {DataType::note}); },
        std::move(refresh), parent);
}

std::unique_ptr<DataSyncRefreshMixin> DataSyncRefreshMixin::forDocs(Refresh refresh, QObject *parent)
{
    return std::make_unique<DataSyncRefreshMixin>(
        [](const SyncStateEvent &e) {
            return e.type == SyncEventType::completed
                || taskOfKind(e, {DataType::docNode, DataType::docNodeContent, DataType::docGroup,
                                  DataType::docRepository});
        },
        std::move(refresh), parent);
}

void DataSyncRefreshMixin::initSyncRefresh()
{
    if (_spaceId)
        return;
    try {
        auto &service = SyncServiceImpl::current();
        service.addStateListener(this, [this](const SyncStateEvent &event) { onEvent(event); });
        _spaceId = service.spaceId();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Failed to init sync listener:" << base::errorMessage(e);
    }
}

void DataSyncRefreshMixin::onEvent(const SyncStateEvent &event)
{
    if (!_reacts(event))
        return;
    std::weak_ptr<bool> alive = _alive;
    SyncTimers::current().startSingleShot(kRefreshDelayMs, [alive, refresh = _refresh] {
        if (auto a = alive.lock(); a && *a)
            callRefresh(refresh);
    });
}

void DataSyncRefreshMixin::onDispose()
{
    if (!_spaceId)
        return;
    try {
        SyncServiceImpl::getInstance(*_spaceId).removeStateListener(this);
    } catch (...) {
    }
}

} // namespace tavrio
