#pragma once

#include "app/service/sync/storage_waits.h"
#include "app/service/sync/sync_state_event.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class SyncTaskQueue;

enum class SyncStatus { idle, syncing, completed, failed, unsynced };

// Watches the current space's sync-task queue for the status bar: its
// events, a check every 5 s, and the fall-back of "completed" after 3 s.
class GlobalStatusBarController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kCheckPeriodMs = 5000;
    static constexpr int kCompletedHoldMs = 3000;
    // A request of the storage shows once it has waited this long: the
    // quick ones of every timed read would only make the icon flicker.
    static constexpr int kWaitShownAfterMs = 1000;

    explicit GlobalStatusBarController(QObject *parent = nullptr);
    ~GlobalStatusBarController() override;

    SyncStatus syncStatus() const { return _status; }
    const std::optional<SyncTaskStats> &syncTaskStats() const { return _stats; }
    // Why the newest queued failed task failed; empty while none failed.
    const QString &failureReason() const { return _failureReason; }
    // A read or a send of the space's storage on its way for a while; none while none is.
    const std::optional<StorageWaits::Wait> &storageWait() const { return _storageWait; }

    QCoro::Task<void> refresh();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    // Tests give their own clock-driven scheduler and queue.
    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);
    static void setQueueForTesting(SyncTaskQueue *queue);

    QCoro::Task<void> onSyncEvent(SyncStateEvent event);

Q_SIGNALS:
    void syncStatusChanged(tavrio::SyncStatus status);
    void failureReasonChanged();
    void storageWaitChanged();

private:
    void setStatus(SyncStatus status);
    void bindQueue();
    void startPeriodicCheck();
    QCoro::Task<void> checkSyncStatus();
    QCoro::Task<void> checkFailedTasks();
    QCoro::Task<void> updateSyncTaskStats();
    ui_kit::DelayScheduler &scheduler() const;
    void updateStorageWait();

    SyncStatus _status = SyncStatus::idle;
    std::optional<SyncTaskStats> _stats;
    QString _failureReason;
    SyncTaskQueue *_queue = nullptr;
    int _checkTimer = 0;
    int _fallbackTimer = 0;
    std::optional<StorageWaits::Wait> _storageWait;
    QTimer _waitCheck;
    QMetaObject::Connection _waitsChanged;
};

} // namespace tavrio
