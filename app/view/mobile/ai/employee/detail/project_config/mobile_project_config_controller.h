#pragma once

#include "app/service/project/agent_project_feed.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include "agent/src/persistence/entities/project_entities.h"

#include <QList>

#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The choice of no project.
struct NoProjectResult
{
};

// What the project configuration page closes with when something was chosen.
using MobileProjectConfigResult = std::variant<agent::ProjectEntity, NoProjectResult>;

// "/mobile/ai/project-config": the projects of the current space to choose
// from, with a form that creates or edits one; every change goes to the
// space's project manager and on to the other devices.
class MobileProjectConfigController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kSaved = QStringLiteral("项目保存成功");
    static inline const QString kSaveFailedPrefix = QStringLiteral("保存项目失败: ");
    static inline const QString kDeleted = QStringLiteral("项目已删除");
    static inline const QString kDeleteFailedPrefix = QStringLiteral("删除项目失败: ");
    static inline const QString kEnterName = QStringLiteral("请输入项目名称");

    explicit MobileProjectConfigController(std::optional<QString> currentProjectUuid, AIDeviceClient *client = nullptr,
                                           SyncTimers *timers = nullptr, QObject *parent = nullptr);
    ~MobileProjectConfigController() override;

    const std::optional<QString> &currentProjectUuid() const { return _currentProjectUuid; }
    bool isCurrent(const std::optional<QString> &uuid) const;
    const QList<agent::ProjectEntity> &projects() const { return _projects; }
    bool isLoading() const override { return _loading; }
    bool isEditing() const { return _editing; }
    bool isSaving() const { return _saving; }
    const std::optional<agent::ProjectEntity> &editingProject() const { return _editingProject; }
    AgentProjectFeed &feed() { return _feed; }

    QString name;
    QString description;
    QString workPath;
    QString gitUrl;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> loadProjects();
    void enterCreateMode();
    void enterEditMode(const agent::ProjectEntity &project);
    void cancelEdit();
    // Toasts go over `context`.
    QCoro::Task<void> saveProject(QWidget *context);
    QCoro::Task<void> deleteProject(agent::ProjectEntity project, QWidget *context);

private:
    std::optional<QString> _currentProjectUuid;
    AgentProjectFeed _feed;
    QList<agent::ProjectEntity> _projects;
    bool _loading = false;
    bool _editing = false;
    bool _saving = false;
    std::optional<agent::ProjectEntity> _editingProject;
};

} // namespace tavrio
