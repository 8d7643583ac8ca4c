#pragma once

#include "app/service/sync/sync_state_event.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

// Makes a list page's controller reload 500 ms after a finished
// synchronisation or a change of a task of its data kinds. Each such event
// schedules its own reload; the mixin stays bound to the space that was
// current when it started.
class DataSyncRefreshMixin final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataSyncRefreshMixin)

public:
    static constexpr int kRefreshDelayMs = 500;
    using Refresh = std::function<QCoro::Task<void>()>;
    using Reacts = std::function<bool(const SyncStateEvent &)>;

    DataSyncRefreshMixin(Reacts reacts, Refresh refresh, QObject *parent = nullptr);
    ~DataSyncRefreshMixin() override;

    // The mobile note list: completed events and tasks of data type note.
    static std::unique_ptr<DataSyncRefreshMixin> forNotes(Refresh refresh, QObject *parent = nullptr);
    // The mobile document list: completed events and tasks of the document kinds.
    static std::unique_ptr<DataSyncRefreshMixin> forDocs(Refresh refresh, QObject *parent = nullptr);

    void initSyncRefresh();
    void onDispose();
    bool isRegistered() const { return _spaceId.has_value(); }

private:
    void onEvent(const SyncStateEvent &event);

    Reacts _reacts;
    Refresh _refresh;
    std::optional<QString> _spaceId;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tavrio
