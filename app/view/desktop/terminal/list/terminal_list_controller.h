#pragma once

#include "app/service/terminal/terminal_link_state_manager.h"
#include "cloud_client/src/protocol/task_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QList>

namespace tavrio {

class TaskService;

struct TerminalItem
{
    QString terminalId;
    QString name;
    QString taskId;
    QString taskName;
    QString nodeName;
    TerminalLinkStatus status = TerminalLinkStatus::disconnected;
};

// The live terminals of the current space with the task items they belong to.
class TerminalListController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit TerminalListController(QObject *parent = nullptr);

    QString searchText;
    QList<TerminalItem> terminals;
    QHash<QString, cloud_client::ZoltTaskNode> nodeMap;
    QHash<QString, cloud_client::ZoltTask> taskMap;
    TerminalLinkStateManager *linkManager;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    // Takes the old controller's search text, list and maps, so a rebuilt
    // pinned panel keeps its cards without a new load.
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    QCoro::Task<void> refresh();
    void setSearch(const QString &text);
    void clearSearch();
    bool refreshing() const { return _refreshes > 0; }

    static void setTaskServiceForTesting(TaskService *service);

private:
    QCoro::Task<void> loadTaskData();
    TaskService *taskService() const;

    int _refreshes = 0;
    quint64 _generation = 0;
};

} // namespace tavrio
