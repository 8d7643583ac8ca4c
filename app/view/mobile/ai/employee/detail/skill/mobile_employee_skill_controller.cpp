#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_controller.h"

#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"

#include <qcoro/qcorotimer.h>

namespace tavrio::mobile {

namespace {

agent::AiEmployeeEntity placeholder(const MobileEmployeeInfoController *parent)
{
    agent::AiEmployeeEntity record;
    if (parent)
        record.uuid = parent->employeeId();
    return record;
}

} // namespace

EmployeeSkillController::EmployeeSkillController(MobileEmployeeInfoController *parent)
    : MvcContextController(parent), _parent(parent),
      _desk(new tavrio::EmployeeSkillController(placeholder(parent), this))
{
    connect(_desk, &ui_kit::MvcController::changed, this, &EmployeeSkillController::updateView);
}

EmployeeSkillController::~EmployeeSkillController() = default;

tavrio::EmployeeSkillController &EmployeeSkillController::desk()
{
    if (_parent) {
        _desk->employeeId = _parent->employeeId();
        if (_parent->employee())
            _desk->setEmployee(*_parent->employee());
        // The proxy the detail page loaded; kept when the page has gone.
        if (_parent->agentProxy())
            _desk->setAgentProxy(_parent->agentProxy());
    }
    return *_desk;
}

const QString &EmployeeSkillController::employeeId() const
{
    return _desk->employeeId;
}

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

bool EmployeeSkillController::isLoading() const
{
    return _desk->isLoading();
}

void EmployeeSkillController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Bound at the first load: before it the parent has no proxy yet, and a
    // load without one would read this device's records.
    if (_loadStarted)
        setToastContext(context());
}

void EmployeeSkillController::setToastContext(QWidget *context)
{
    // The desk's toasts go to its bound widget's window, which outlives the
    // pages; binding it once also makes it load (the reason it waits for the
    // parent's proxy), so a later page never reloads it under its ids.
    if (!context || _toastBound)
        return;
    desk();
    _loadStarted = true;
    _toastBound = true;
    _desk->onInitState(context->window(), nullptr);
}

QCoro::Task<void> EmployeeSkillController::settled()
{
    // A change made on a list still loading would send that list short.
    // Polled: a load always ends (its steps have their own deadlines), and a
    // timer outlives no frame the way a signal connection can.
    QPointer<tavrio::EmployeeSkillController> d = _desk;
    for (int waited = 0; d && d->isLoading() && waited < 30'000; waited += 50)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
}

void EmployeeSkillController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeeSkillController *>(old);
    if (!previous || previous == this)
        return;
    _desk->onReplace(context, previous->_desk);
    updateView();
}

QCoro::Task<void> EmployeeSkillController::loadSkills(QString employeeId)
{
    _loadStarted = true;
    if (!_toastBound && context()) {
        // Binding starts the desk's own load: wait for that one rather than
        // run a second beside it, whose entries would get other ids.
        setToastContext(context());
        co_await settled();
        co_return;
    }
    co_await desk().loadSkills(std::move(employeeId));
}

QCoro::Task<void> EmployeeSkillController::addFolderSkill(QString name, QString folderPath,
                                                          std::optional<QString> description)
{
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
    return tavrio::EmployeeSkillController::parseSkillConfig(config);
}

} // namespace tavrio::mobile
