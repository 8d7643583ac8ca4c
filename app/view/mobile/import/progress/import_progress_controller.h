#pragma once

#include "app/service/import/import_task.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QMetaObject>

#include <optional>

class QTimer;

namespace tavrio {

// "/mobile/import/progress/:taskId": follows the batch import with that id
// on the coordinator, toasts its end and keeps its elapsed time running.
class ImportProgressController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kFailed = QStringLiteral("导入失败");
    static inline const QString kCancelled = QStringLiteral("已取消导入");

    explicit ImportProgressController(QString taskId, QObject *parent = nullptr);
    ~ImportProgressController() override;

    const QString &taskId() const { return _taskId; }
    const std::optional<ImportTask> &followedTask() const { return _followed; }
    bool showsLogs() const { return _showLogs; }
    bool isMonitoring() const { return _timer != nullptr; }
    // The coordinator's current task, whatever its id; this page's own copy
    // (with its running elapsed time) when it is the followed one.
    std::optional<ImportTask> shownTask() const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void toggleLogs();
    void finish();

    static QString completedText(const ImportTask &task);
    // Runs one elapsed-time tick at once (what the 1 s timer does).
    void tickForTesting() { onTick(); }

private:
    void _startMonitoring();
    void _stopMonitoring();
    void _updateTask();
    void _onStatusChanged(ImportStatus status);
    void _updateElapsedTime();
    void onTick();

    QString _taskId;
    std::optional<ImportTask> _followed;
    bool _showLogs = true;
    QTimer *_timer = nullptr;
    QMetaObject::Connection _listener;
};

} // namespace tavrio
