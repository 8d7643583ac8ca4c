/*
 * Forwards skill work to the desktop controller after bringing that one up to date with the
 * parent's employee and proxy. While the parent exists its values win; afterwards the ones last
 * copied to the desk are used, so the controller still works without the parent.
 */
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_controller.h"

#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"

namespace tavrio::mobile {

EmployeeSkillController::EmployeeSkillController(MobileEmployeeInfoController *parent)
    : MobileDeskTabController(parent), _desk(new tavrio::EmployeeSkillController(placeholder(parent), this))
{
    adoptDesk(_desk);
}

EmployeeSkillController::~EmployeeSkillController() = default;

// The id is copied as it is, but employee and proxy only when the parent has them, so a missing
// one does not wipe out the desk's last value.
void EmployeeSkillController::refreshDesk()
{
    if (_parent) {
        _desk->employeeId = _parent->employeeId();
        if (_parent->employee())
            _desk->setEmployee(*_parent->employee());
        // The proxy the detail page loaded; kept when the page has gone.
        if (_parent->agentProxy())
            _desk->setAgentProxy(_parent->agentProxy());
    }
}

// Operations go through here and not through _desk, so each starts with the parent's present
// values.
tavrio::EmployeeSkillController &EmployeeSkillController::desk()
{
    refreshDesk();
    return *_desk;
}

const QString &EmployeeSkillController::employeeId() const
{
    return _desk->employeeId;
}

// Asks the parent first, so the answer is current even if refreshDesk() has not run since the last
// change.
const std::optional<agent::AiEmployeeEntity> &EmployeeSkillController::employee() const
{
    return _parent && _parent->employee() ? _parent->employee() : _desk->employee();
}

agent::CachedAgentProxy *EmployeeSkillController::agentProxy() const
{
    return _parent && _parent->agentProxy() ? _parent->agentProxy() : _desk->agentProxy();
}

const QList<agent::AiEmployeeSkillEntity> &EmployeeSkillController::skills() const
{
    return _desk->skills;
}

// If loadByBinding() returns true the work is done; otherwise the desk loads by the given id.
QCoro::Task<void> EmployeeSkillController::loadSkills(QString employeeId)
{
    if (co_await loadByBinding())
        co_return;
    co_await desk().loadSkills(std::move(employeeId));
}

QCoro::Task<void> EmployeeSkillController::addFolderSkill(QString name, QString folderPath,
                                                          std::optional<QString> description)
{
    // The controller may be destroyed while settled() is awaited, so it is checked before desk()
    // uses its members.
    QPointer<EmployeeSkillController> self(this);
    co_await settled();
    if (self)
        co_await desk().addFolderSkill(std::move(name), std::move(folderPath), std::move(description));
}

QCoro::Task<void> EmployeeSkillController::updateFolderSkill(QString uuid, QString name, QString folderPath,
                                                             std::optional<QString> description)
{
    return desk().updateFolderSkill(std::move(uuid), std::move(name), std::move(folderPath), std::move(description));
}

QCoro::Task<void> EmployeeSkillController::toggleSkill(QString uuid, bool enabled)
{
    return desk().toggleSkill(std::move(uuid), enabled);
}

QCoro::Task<void> EmployeeSkillController::deleteSkill(QString uuid)
{
    return desk().deleteSkill(std::move(uuid));
}

QCoro::Task<bool> EmployeeSkillController::validateSkillFolder(QString path)
{
    return desk().validateSkillFolder(std::move(path));
}

QCoro::Task<std::optional<SkillArchiveResult>> EmployeeSkillController::extractSkillZip(QString archivePath)
{
    return desk().extractSkillZip(std::move(archivePath));
}

std::optional<base::Json> EmployeeSkillController::parseSkillConfig(const std::optional<QString> &config)
{
    // The qualifier is needed: the plain class name means this class here, and the call would
    // recurse without end.
    return tavrio::EmployeeSkillController::parseSkillConfig(config);
}

} // namespace tavrio::mobile
