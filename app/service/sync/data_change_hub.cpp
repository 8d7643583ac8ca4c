#include "app/service/sync/data_change_hub.h"
#include "base/app_context.h"

#include "app/service/sync/data_change_notifier.h"

#include "base/reset_registry.h"

#include <memory>

namespace tavrio {

namespace {

std::unique_ptr<DataChangeHub> &storage()
{
    static std::unique_ptr<DataChangeHub> hub;
    return hub;
}

DataChangeFlag flagOf(DataChangeType type)
{
    switch (type) {
    case DataChangeType::create:
        return DataChangeFlag::created;
    case DataChangeType::update:
        return DataChangeFlag::updated;
    case DataChangeType::delete_:
        break;
    }
    return DataChangeFlag::deleted;
}

QCoro::Task<void> done()
{
    co_return;
}

} // namespace

DataChangeHub &DataChangeHub::instance()
{
    base::AppContext::checkLookup("DataChangeHub");
    auto &s = storage();
    if (!s) {
        s.reset(new DataChangeHub());
        [[maybe_unused]] static const bool registered = base::registerReset(&DataChangeHub::resetForTesting);
    }
    return *s;
}

void DataChangeHub::resetForTesting()
{
    storage().reset();
}

void DataChangeHub::markReceived(ZoltbakDataType kind)
{
    if (auto &s = storage())
        s->record(kind, {}, DataChangeFlag::receivedFromSync);
}

void DataChangeHub::noteLocalWrite(ZoltbakDataType kind, const QStringList &ids, DataChangeFlags flags)
{
    if (auto &s = storage())
        s->record(kind, ids, flags);
}

DataChangeHub::DataChangeHub()
{
    qRegisterMetaType<DataKindChange>();
    // The listener only records, so the bus never waits for the hub.
    DataChangeNotifier::instance().addListener(this, [this](const DataChangeEvent &event) {
        onBusEvent(event);
        return done();
    });
}

DataChangeHub::~DataChangeHub() = default;

void DataChangeHub::onBusEvent(const DataChangeEvent &event)
{
    record(event.dataType, event.dataUuids, flagOf(event.changeType));
}

void DataChangeHub::record(ZoltbakDataType kind, const QStringList &ids, DataChangeFlags flags)
{
    Pending &pending = _pending[std::size_t(kind)];
    if (!pending.flags && pending.ids.isEmpty())
        _order.push_back(kind);
    pending.flags |= flags;
    for (const QString &id : ids) {
        if (!pending.seen.contains(id)) {
            pending.seen.insert(id);
            pending.ids.append(id);
        }
    }
    if (!_flushQueued) {
        _flushQueued = true;
        QMetaObject::invokeMethod(this, &DataChangeHub::flush, Qt::QueuedConnection);
    }
}

void DataChangeHub::flush()
{
    _flushQueued = false;
    // Taken out first: changes made by subscribers belong to the next turn.
    const std::vector<ZoltbakDataType> order = std::exchange(_order, {});
    std::vector<DataKindChange> changes;
    changes.reserve(order.size());
    for (ZoltbakDataType kind : order) {
        Pending pending = std::exchange(_pending[std::size_t(kind)], {});
        changes.push_back({kind, std::move(pending.ids), pending.flags});
    }
    for (const DataKindChange &change : changes)
        emit dataChanged(change);
}

} // namespace tavrio
