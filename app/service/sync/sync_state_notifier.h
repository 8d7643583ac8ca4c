#pragma once

#include "app/service/sync/sync_state_event.h"
#include "app/service/sync/sync_state_source.h"
#include "base/async_listeners.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// Where a space's sync queue and backup bridge publish sync-state events.
// One per space id for the life of the process. Listeners are keyed by their
// owner; every event is also emitted as `stateEvent` for plain Qt consumers.
class SyncStateNotifier final : public QObject, public SyncStateSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncStateNotifier)

public:
    using AsyncListener = base::AsyncListeners<SyncStateEvent>::Listener;

    // Throws InvalidArgumentError("spaceId不能为空") for an empty id.
    static SyncStateNotifier &getInstance(const QString &spaceId);
    static void resetForTesting();
    // Makes the backup bridges report finished downloads and received
    // messages as completed events (1 of 1, none failed) of their space,
    // and this device's sends that failed as failed tasks of its queue.
    static void connectBridge();

    ~SyncStateNotifier() override;

    const QString &spaceId() const { return _spaceId; }

    // A second registration of the same owner is ignored.
    void addListener(QObject *owner, AsyncListener listener);
    void removeListener(QObject *owner);
    int listenerCount() const { return _listeners.size(); }

    void addStateListener(QObject *owner, Listener listener) override;
    void removeStateListener(QObject *owner) override;

    // Completes once every listener has; failing listeners are dropped quietly.
    QCoro::Task<void> notify(SyncStateEvent event);
    QCoro::Task<void> notifyTaskChanged(SyncTask task);
    QCoro::Task<void> notifyCompleted(int completed, int total, int failed = 0);
    QCoro::Task<void> notifyFailed(int completed, std::optional<QString> errorMessage, int failed, SyncTask task,
                                   int total);
    QCoro::Task<void> notifyCancelled(int total = 0, int completed = 0, int failed = 0,
                                      std::optional<SyncTask> task = std::nullopt);

Q_SIGNALS:
    void stateEvent(const tavrio::SyncStateEvent &event);

private:
    explicit SyncStateNotifier(QString spaceId);

    QString _spaceId;
    base::AsyncListeners<SyncStateEvent> _listeners;
};

} // namespace tavrio
