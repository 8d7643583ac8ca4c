#pragma once

#include "app/service/sync/sync_queue_state.h"
#include "app/service/sync/sync_state_source.h"
#include "app/service/sync/sync_task.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/async_mutex.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class SyncBridge;
class SyncStateNotifier;

// The persistent sync-task queue of one space (table sync_task of its
// database) and its scheduled timer. One runner per space executes the
// pending tasks one at a time, oldest first, through the space's backup
// bridge, and reports every change on the space's sync-state notifier.
// Widget-free: views follow `stateChanged` / `taskChanged` or the notifier.
class SyncServiceImpl final : public QObject,
                              public SyncStateSource,
                              public std::enable_shared_from_this<SyncServiceImpl>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncServiceImpl)

public:
    static constexpr qint64 kPauseAfterTaskMs = 1000;
    static constexpr qint64 kOldFinishedMs = 86400LL * 1000;
    static constexpr int kCacheChunkSize = 500;
    static constexpr auto kScheduledIntervalKey = "tavrio.sync.scheduledInterval";
    static constexpr qint64 kDefaultScheduledMinutes = 10;

    // Uploads a local file to the LAN host of the space and answers the
    // host's file id; nullopt when the space's device is not on a LAN host.
    using LanFileUploader = std::function<QCoro::Task<std::optional<QString>>(QString spaceId, QString localPath)>;

    static SyncServiceImpl &getInstance(const QString &spaceId);
    // The queue of the current space (of "" when none is current).
    static SyncServiceImpl &current();
    static void resetForTesting();
    // Installed by the LAN layer; without one files are not offered to the LAN.
    static void setLanFileUploader(LanFileUploader uploader);

    ~SyncServiceImpl() override;

    const QString &spaceId() const { return _spaceId; }
    const SyncQueueState &state() const { return _state; }
    bool isRunning() const { return _running; }

    // Creating tasks; each answers at once and leaves the work to the runner.
    QCoro::Task<QString> syncData(SyncOperation operation);
    QCoro::Task<QStringList> fullSync();
    // The tasks of fullSync, stored but not started: a join queues them
    // before the space's upgrades, so a quit meanwhile leaves them for the next start.
    QCoro::Task<QStringList> queueFullSync();
    // Starts a run without waiting; what is pending goes, oldest first.
    void startRunning();
    // Whether tasks wait, or were running when the app last ended.
    QCoro::Task<bool> hasWaitingTasks();
    // Rows this device changed whose send did not reach the storage: one
    // failed upload row, naming the kind last met and the reason, until an
    // upload sends them.
    QCoro::Task<void> recordFailedSend(std::optional<ZoltbakDataType> kind, QString reason);
    // Reads nobody waits on read in the queue as its tasks do. A timed read of
    // the other devices' messages that did not read them all stands as one
    // failed download row with why, unless a failure says so already; the
    // first that reads them all again runs a sync, so the work that failed
    // is done and its failures settle.
    QCoro::Task<void> recordTimedRead(std::optional<QString> failure);
    // A file fetched to be shown (started at `startedMs`): failed, one failed
    // download row of it with why, which 重试 fetches again; fetched, the
    // failures of its download settle.
    QCoro::Task<void> recordFileRead(QString fileId, std::optional<QString> failure, qint64 startedMs);
    // A file sent on its own with nobody waiting (a picture pasted, or sent
    // again by the rounds), started at `startedMs`: refused, one failed
    // upload row of it with why, which 重试 sends again; sent, the failed
    // uploads of it settle.
    QCoro::Task<void> recordFileSend(QString fileId, std::optional<QString> failure, qint64 startedMs);
    // Every file that the failed uploads of every file could not send has
    // gone up since: those rows settle.
    QCoro::Task<void> settleFileUploads();
    QCoro::Task<QStringList> reload();
    QCoro::Task<QString> syncFiles(QStringList fileIds);
    // A space just given its storage: its packed rows go up (the id of that
    // task, empty when nothing was packed) and what the storage holds comes down.
    QCoro::Task<QString> syncCachedData();
    QCoro::Task<QString> addTask(SyncTask task);

    QCoro::Task<std::optional<SyncTask>> getTask(QString taskId);
    // The stored tasks among `taskIds` in one read (a list polling its rows).
    QCoro::Task<QList<SyncTask>> getTasks(QStringList taskIds);
    QCoro::Task<QList<SyncTask>> getAllTasks();
    QCoro::Task<QList<SyncTask>> getPendingTasks();
    QCoro::Task<QList<SyncTask>> getRunningTasks();
    QCoro::Task<QList<SyncTask>> getFailedTasks();
    QCoro::Task<QList<SyncTask>> getTasksByStatus(SyncTaskStatus status);
    // Whether a task runs now in this process.
    QCoro::Task<bool> hasRunningTasks();
    QCoro::Task<SyncTaskStats> getTaskStats();

    QCoro::Task<bool> retryTask(QString taskId);
    QCoro::Task<bool> cancelTask(QString taskId);
    // Throws base::Error("该任务不可删除，必须同步成功后才可以删除") for a task that may not be deleted.
    QCoro::Task<void> removeTask(QString taskId);
    QCoro::Task<int> removeFinishedTasks();
    QCoro::Task<int> removeOldFinishedTasks();

    // One run of the runner; callers normally start it without waiting.
    QCoro::Task<void> executePendingTasks();

    // The scheduled timer: a timed synchronisation every
    // "tavrio.sync.scheduledInterval" minutes, first one period after the start.
    QCoro::Task<void> startSyncTimer();
    void stopSyncTimer();
    bool hasSyncTimer() const { return _timerId != 0; }
    static void restartAllSyncTimers();

    void addStateListener(QObject *owner, Listener listener) override;
    void removeStateListener(QObject *owner) override;
    // Throws InvalidArgumentError("spaceId不能为空") for the queue of no space.
    SyncStateNotifier &stateNotifier() const;

Q_SIGNALS:
    void stateChanged(const tavrio::SyncQueueState &state);
    void taskChanged(const tavrio::SyncTask &task);

private:
    explicit SyncServiceImpl(QString spaceId);

    std::shared_ptr<SyncServiceImpl> keepAlive();
    QCoro::Task<QString> databasePath() const;
    QCoro::Task<bool> checkSpaceConfigured() const;
    SyncTask newTask(SyncTaskType type, SyncOperation operation) const;
    void startRun();
    QCoro::Task<void> recoverRunningTasks();
    // False when the task stopped for the exit and waits for the next start.
    QCoro::Task<bool> executeTask(SyncTask task);
    // `sendCurrentHour`: an upload sends the current hour's block too.
    QCoro::Task<void> doWork(const SyncTask &task, SyncBridge &bridge, bool sendCurrentHour);
    // Whether a send of this device's rows stands failed: its rows wait in
    // the current hour's block, which uploads of ended hours leave behind.
    QCoro::Task<bool> hasFailedSend();
    QCoro::Task<void> executeUploadCachedData(SyncBridge &bridge);
    // A file task that uploads every file the storage does not hold yet,
    // unless one waits already; the caller starts the run.
    QCoro::Task<void> queueFileUpload(SyncOperation operation);
    std::function<QCoro::Task<void>(int done, int total)> fileProgress(QString taskId);
    QCoro::Task<void> updateTaskStatus(QString taskId, SyncTaskStatus status,
                                       std::optional<int> progress = std::nullopt,
                                       std::optional<QString> errorMessage = std::nullopt,
                                       std::optional<qint64> completedAt = std::nullopt);
    QCoro::Task<void> removeTaskSilently(QString taskId);
    QCoro::Task<void> removeFailedTimerTasks(QString except);
    // The failed row of `shape` (its type, operation and targets) takes
    // `reason`, or one is stored; nothing when `unlessShown` and a failed
    // row of the type reads that reason already.
    QCoro::Task<void> recordFailedRead(SyncTask shape, QString reason, bool unlessShown,
                                       QString what = QStringLiteral("读取失败"));
    // `task` stored as failed with `reason`, logged as `what`.
    QCoro::Task<SyncTask> storeNewFailure(SyncTask task, QString reason, QString what);
    // Failed tasks whose work `done`, started at `startedMs`, did: completed
    // now (timed rounds removed), so the status no longer shows them; only
    // those `only` takes, when given.
    QCoro::Task<void> settleCoveredFailures(SyncTask done, qint64 startedMs, bool sentCurrentHour,
                                            std::function<bool(const SyncTask &)> only = {});
    QCoro::Task<void> publishFinished(SyncTask task);
    QCoro::Task<void> uploadFileToLan(QString fileId);
    QCoro::Task<void> publishTaskChanged(SyncTask task);
    void setState(SyncQueueState state);

    QString _spaceId;
    base::AsyncMutex _statusLock;
    base::AsyncMutex _runnerLock;
    bool _running = false;
    int _timerId = 0;
    // The last timed read of messages failed.
    bool _timedReadFailed = false;
    SyncQueueState _state;
};

inline SyncServiceImpl &SyncService(const QString &spaceId = {})
{
    return spaceId.isEmpty() ? SyncServiceImpl::current() : SyncServiceImpl::getInstance(spaceId);
}

} // namespace tavrio
