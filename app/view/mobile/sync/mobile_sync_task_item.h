#pragma once

#include "app/service/sync/sync_task.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace tavrio {

class MobileIconButton;
class MobileSyncListController;
class MobileTaskStatusIcon;

// One row of the sync queue page: status icon, title, kind, targets, time
// line, error and progress, and the "更多" sheet of the task's actions. A row
// whose task is running when it is made follows it until it ends.
class MobileSyncTaskItem final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onRetry;
        std::function<void()> onDelete;
    };

    static inline const QString kMore = QStringLiteral("更多");
    static inline const QString kFullSync = QStringLiteral("全量同步");

    MobileSyncTaskItem(const SyncTask &task, MobileSyncListController *controller, Actions actions,
                       QWidget *parent = nullptr);
    ~MobileSyncTaskItem() override;

    const SyncTask &currentTask() const { return _currentTask; }
    // The list was reloaded: the row keeps its own copy while the id, status
    // and progress agree.
    void setTask(const SyncTask &task);
    bool isPolling() const { return _polling; }

    MobileTaskStatusIcon *statusIcon() const { return _icon; }
    MobileIconButton *moreButton() const { return _more; }
    QStringList texts() const;
    QList<QWidget *> fileChips() const { return _chips; }

    static QString typeLabel(const SyncTask &task);
    QCoro::Task<void> showTaskActionsSheet();
    QCoro::Task<void> confirmDeleteTask();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildBody();
    void onFetched(const SyncTask &task);
    void stopPolling();
    QWidget *buildTargetList();

    SyncTask _currentTask;
    QPointer<MobileSyncListController> _controller;
    Actions _actions;
    MobileTaskStatusIcon *_icon;
    QVBoxLayout *_body;
    QWidget *_column = nullptr;
    MobileIconButton *_more;
    QList<QWidget *> _chips;
    bool _polling = false;
};

} // namespace tavrio
