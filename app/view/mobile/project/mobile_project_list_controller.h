#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/service/project/agent_project_feed.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// "/mobile/project/list": the agent projects of the current space, newest
// update first; reloads after store changes and synced projects, and pulls
// from the others a second after a device comes online.
class MobileProjectListController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit MobileProjectListController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                         QObject *parent = nullptr);
    ~MobileProjectListController() override;

    const QList<ZoltProject> &projects() const { return _projects; }
    bool isLoading() const override { return _loading; }
    AgentProjectFeed &feed() { return _feed; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> loadProjects();
    // Failures are only printed; the deletions done so far still reload the list.
    QCoro::Task<void> deleteProject(QStringList uuids);

private:
    AgentProjectFeed _feed;
    QList<ZoltProject> _projects;
    bool _loading = false;
};

} // namespace tavrio
