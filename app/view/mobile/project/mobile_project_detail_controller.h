#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/service/project/agent_project_feed.h"
#include "app/service/project/agent_project_form.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace tavrio {

// One agent project of the detail page: loaded by uuid, each field saved on
// its own, deleted here and on the other devices.
class MobileProjectDetailController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    explicit MobileProjectDetailController(QString projectUuid, AIDeviceClient *client = nullptr,
                                           QObject *parent = nullptr);
    ~MobileProjectDetailController() override;

    const QString &projectUuid() const { return _projectUuid; }
    const std::optional<ZoltProject> &project() const { return _project; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> updateProject(ZoltProject project);
    QCoro::Task<void> deleteProject();
    // The save action of one inline field (its trimmed text); nothing when that writes nothing.
    void saveField(agent_project_form::Field field, const QString &text);

private:
    QString _projectUuid;
    std::optional<ZoltProject> _project;
    AgentProjectFeed _feed;
};

} // namespace tavrio
