#pragma once

#include "app/service/sync/sync_state_event.h"
#include "local_store/src/models/zolt_file_info.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>

#include <functional>
#include <optional>

namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class SyncTaskQueue;

enum class SyncTaskFilter { all, pending, running, failed };

// The sync-task popup's state: the 50 most recently changed tasks of the
// chosen status, reloaded once per burst of queue events.
class SyncListPopupController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static constexpr int kMaxTasks = 50;
    static constexpr int kDebounceMs = 300;

    explicit SyncListPopupController(SyncTaskQueue *queue, QObject *parent = nullptr);
    ~SyncListPopupController() override;

    QList<SyncTask> tasks;
    SyncTaskFilter filter = SyncTaskFilter::all;
    bool hasSyncServer = false;
    int reloadCount = 0;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    QCoro::Task<void> refresh();
    void setFilter(SyncTaskFilter value);
    QCoro::Task<void> retryTask(QString taskId);
    QCoro::Task<void> deleteTask(QString taskId);
    QCoro::Task<int> deleteCompletedTasks();
    QCoro::Task<void> syncNow();
    QCoro::Task<void> reloadAllData();
    // The cached record or none; names fall back to the uuid's first 8 characters.
    std::optional<local_store::ZoltFileInfo> getFileInfo(const QString &uuid) const;
    QString getFileName(const QString &uuid) const;
    SyncTaskQueue *queue() const { return _queue; }

    QCoro::Task<void> checkSyncServerConfig();
    QCoro::Task<void> loadTasks();
    QCoro::Task<void> loadTasksInternal();
    void onQueueEvent(const SyncStateEvent &event);
    bool isRefreshing() const { return _isRefreshing; }

    // Tests pin the server check and the debounce clock.
    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);
    static void setServerCheckForTesting(std::function<bool()> check);
    using FileLookup = std::function<QCoro::Task<std::optional<local_store::ZoltFileInfo>>(QString uuid)>;
    static void setFileLookupForTesting(FileLookup lookup);

    // Debounce and row polling share one clock.
    ui_kit::DelayScheduler &delays() const { return scheduler(); }

private:
    ui_kit::DelayScheduler &scheduler() const;
    QCoro::Task<void> preloadFileNames();

    SyncTaskQueue *_queue;
    QHash<QString, local_store::ZoltFileInfo> _fileInfoCache;
    bool _isRefreshing = false;
    int _debounceTimer = 0;
};

} // namespace tavrio
