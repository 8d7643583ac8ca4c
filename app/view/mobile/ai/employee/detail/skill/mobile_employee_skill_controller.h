#pragma once

#include "app/service/skill_shop/skill_archive_extractor.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "app/view/mobile/ai/employee/detail/mobile_desk_tab_controller.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class EmployeeSkillController;
class MobileEmployeeInfoController;

namespace mobile {

// The "技能" tab of the mobile detail page. The desktop tab's controller does
// the work (one skill list, SKILL.md test and archive unpacking for both
// layouts, and a proxy send that carries the MCP servers along); this one
// hands it the parent's employee and proxy and keeps them once the detail
// page has gone, for the edit page it was handed to.
class EmployeeSkillController final : public MobileDeskTabController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeSkillController)

public:
    static inline const QString kEditRoute = QStringLiteral("/mobile/ai/employee/detail/skill-edit");

    explicit EmployeeSkillController(MobileEmployeeInfoController *parent);
    ~EmployeeSkillController() override;

    const QString &employeeId() const;
    const std::optional<agent::AiEmployeeEntity> &employee() const;
    agent::CachedAgentProxy *agentProxy() const;
    const QList<agent::AiEmployeeSkillEntity> &skills() const;

    QCoro::Task<void> loadSkills(QString employeeId);
    QCoro::Task<void> addFolderSkill(QString name, QString folderPath, std::optional<QString> description);
    QCoro::Task<void> updateFolderSkill(QString uuid, QString name, QString folderPath,
                                        std::optional<QString> description);
    QCoro::Task<void> toggleSkill(QString uuid, bool enabled);
    QCoro::Task<void> deleteSkill(QString uuid);
    QCoro::Task<bool> validateSkillFolder(QString path);
    QCoro::Task<std::optional<SkillArchiveResult>> extractSkillZip(QString archivePath);
    static std::optional<base::Json> parseSkillConfig(const std::optional<QString> &config);

private:
    void refreshDesk() override;
    tavrio::EmployeeSkillController &desk();

    tavrio::EmployeeSkillController *_desk;
};

} // namespace mobile
} // namespace tavrio
