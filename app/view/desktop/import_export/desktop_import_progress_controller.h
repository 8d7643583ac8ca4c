#pragma once

#include "app/service/import/import_task.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace base {
class Clock;
}

namespace tavrio {

// Follows one batch import's task: takes each new task of that id, toasts its
// end, and measures the elapsed time it shows (the task itself is never written).
class DesktopImportProgressController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopImportProgressController)

public:
    explicit DesktopImportProgressController(QString taskId, QObject *parent = nullptr);
    ~DesktopImportProgressController() override;

    const QString &taskId() const { return _taskId; }
    // The last task of this id taken from the coordinator.
    const std::shared_ptr<const ImportTask> &task() const { return _task; }
    bool showLogs() const { return _showLogs; }
    bool isCompleted() const { return _task && _task->isEnded(); }
    bool isImporting() const { return _task && !_task->isEnded(); }

    // The elapsed time of a task as shown: measured from its start while it
    // runs, its own final value once it has ended.
    qint64 shownElapsedMs(const ImportTask &task) const;
    static QString formatElapsedTime(qint64 elapsedMs);
    static QString completedToast(const ImportTask &task);

    void startMonitoring();
    void stopMonitoring();
    void toggleLogs();
    void setClockForTesting(const base::Clock *clock) { _clock = clock; }

Q_SIGNALS:
    void changed();
    void toastRequested(const QString &message);

private:
    void updateTask();
    void onStatusChanged(ImportStatus status);

    QString _taskId;
    std::shared_ptr<const ImportTask> _task;
    bool _showLogs = true;
    QTimer _refreshTimer;
    QMetaObject::Connection _listener;
    const base::Clock *_clock = nullptr;
};

} // namespace tavrio
