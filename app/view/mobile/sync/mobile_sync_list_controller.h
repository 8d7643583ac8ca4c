/*
 * Declares the state the sync queue page draws from and the actions it starts. The getters hand
 * out what earlier loads stored and start no query. The actions return tasks that a caller may
 * await or drop, as the work starts at once either way.
 */
#pragma once

#include "app/service/sync/sync_task.h"
#include "app/view/mobile/sync/mobile_sync_task_filter.h"
#include "local_store/src/models/zolt_file_info.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class MobileSyncRowPoller;
class SyncServiceImpl;
class ZoltFileServiceImpl;
struct SyncStateEvent;

// "/mobile/sync/list": the current space's sync queue (at most 50 tasks,
// newest change first) by status filter, with retry, cancel, delete and the
// "立即同步" / "重新下载" actions; sync events reload it once 300 ms later.
class MobileSyncListController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static constexpr int kMaxTasks = 50;
    static constexpr int kRefreshDelayMs = 300;

    explicit MobileSyncListController(QObject *parent = nullptr);
    ~MobileSyncListController() override;

    const QList<SyncTask> &tasks() const { return _tasks; }
    MobileSyncTaskFilter filter() const { return _filter; }
    bool hasSyncServer() const { return _hasSyncServer; }
    bool isRefreshPending() const { return _refreshPending; }
    // Counts loads begun, whether or not they succeed.
    int loadCount() const { return _loads; }
    MobileSyncRowPoller *poller() const { return _poller; }
    SyncServiceImpl *service() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void setFilter(MobileSyncTaskFilter filter);
    QCoro::Task<void> refresh();
    QCoro::Task<void> cancelTask(QString taskId);
    QCoro::Task<void> deleteTask(QString taskId);
    QCoro::Task<void> retryTask(QString taskId);
    QCoro::Task<int> deleteCompletedTasks();
    QCoro::Task<void> syncNow();
    QCoro::Task<void> reloadAllData();

    // Empty when the file has not been read into the cache; it does not start a read.
    std::optional<local_store::ZoltFileInfo> getFileInfo(const QString &fileId) const;
    QString getFileName(const QString &fileId) const;

private:
    // Wraps _loadTasksInternal() in the loading state, which makes the page swap its rows for the
    // spinner.
    QCoro::Task<void> _loadTasks();
    QCoro::Task<void> _loadTasksInternal();
    QCoro::Task<void> _checkSyncServerConfig();
    QCoro::Task<void> _debouncedRefresh();
    QCoro::Task<void> _preloadFileNames();
    void listenToSync();
    void onSyncEvent(const SyncStateEvent &event);
    ZoltFileServiceImpl &fileService();
    void toast(const QString &message) const;

    // Becomes null by itself when the service is deleted, so the methods test it before calling.
    QPointer<SyncServiceImpl> _service;
    // Not owned; null until fileService() first looks it up.
    ZoltFileServiceImpl *_fileService = nullptr;
    MobileSyncRowPoller *_poller;
    QList<SyncTask> _tasks;
    MobileSyncTaskFilter _filter = MobileSyncTaskFilter::all;
    // Keyed by file id; entries stay for the controller's life, so later loads query just the ids
    // still missing.
    QHash<QString, local_store::ZoltFileInfo> _fileInfo;
    // True from the first event of a burst until its load has ended.
    bool _refreshPending = false;
    bool _hasSyncServer = false;
    int _loads = 0;
};

} // namespace tavrio
