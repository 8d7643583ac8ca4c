#pragma once

#include "app/widgets/ai/work_popups/todo_bottom_sheet.h"
#include "app/widgets/ai/work_popups/todo_records.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class ToolTrayButton;

// The mobile tray button "待办": the number of open topics; it owns the todo
// sheet's data and every change, and reloads every 30 s while the sheet is open.
class TodoBottomSheetButton final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 30'000;
    static inline const QString kDetailRoute = QStringLiteral("/mobile/ai/todo-detail");

    TodoBottomSheetButton(agent::CachedAgentProxy *agentProxy, QString employeeId, QWidget *parent = nullptr);
    ~TodoBottomSheetButton() override;

    void setAgent(agent::CachedAgentProxy *agentProxy, const QString &employeeId);
    // Current topics come before pending ones; the sheet expands the first topic of this list when
    // it is created.
    QList<TodoTopicData> activeTopics() const { return _currentTopics + _pendingTopics; }
    const QList<TodoTopicData> &completedTopics() const { return _completedTopics; }
    const QHash<QString, QList<TodoItemData>> &taskItemsByTopic() const { return _taskItemsByTopic; }
    bool isLoading() const { return _isLoading; }
    bool isPolling() const { return _pollingTimer != 0; }
    ToolTrayButton *trayButton() const { return _tray; }
    TodoBottomSheet *sheet() const { return _sheet; }
    DesktopDialogHost *sheetHost() const { return _host; }

    QCoro::Task<void> loadData();
    void showBottomSheet();
    QCoro::Task<void> handleToggleTaskStatus(TodoItemData item, QString status);
    QCoro::Task<void> handleDeleteTask(TodoItemData item);
    QCoro::Task<void> handleToggleTopicStatus(TodoTopicData topic, QString status);
    QCoro::Task<void> handleDeleteTopic(TodoTopicData topic);
    void handleViewDetail(const TodoTopicData &topic);
    QCoro::Task<void> handleClearCompleted();

Q_SIGNALS:
    void routeRequested(const QString &route, const QVariantMap &extra);

private:
    void dataChanged();
    void stopPolling();

    // Not owned; it turns null when the proxy is destroyed, and the calls that need it are then
    // skipped.
    QPointer<agent::CachedAgentProxy> _agentProxy;
    QString _employeeId;
    ToolTrayButton *_tray;
    QList<TodoTopicData> _currentTopics;
    QList<TodoTopicData> _pendingTopics;
    QList<TodoTopicData> _completedTopics;
    // Keyed by topic id, completed topics included.
    QHash<QString, QList<TodoItemData>> _taskItemsByTopic;
    bool _isLoading = false;
    int _pollingTimer = 0;
    // This pointer and the next clear themselves when the dialog's widgets are deleted, so they
    // are tested before use.
    QPointer<DesktopDialogHost> _host;
    QPointer<TodoBottomSheet> _sheet;
};

} // namespace tavrio
