#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/service/project/agent_project_feed.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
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
    // Why the last load failed; the page shows it with a way to try again.
    const std::optional<QString> &loadError() const { return _loadError; }
    AgentProjectFeed &feed() { return _feed; }
    // The uuid as the store spells it for a shown (lower-cased) one: the store
    // compares case-sensitively, so deletes and the detail page need it.
    QString storedUuid(const QString &shownUuid) const { return _storedUuids.value(shownUuid, shownUuid); }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> loadProjects();
    // Failures are only printed; the deletions done so far still reload the list.
    QCoro::Task<void> deleteProject(QStringList uuids);

private:
    AgentProjectFeed _feed;
    QList<ZoltProject> _projects;
    QHash<QString, QString> _storedUuids;
    bool _loading = false;
    std::optional<QString> _loadError;
};

} // namespace tavrio
