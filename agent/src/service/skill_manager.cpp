#include "agent/src/service/skill_manager.h"

#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/instance_map.h"

#include <QPointer>

#include <memory>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("SkillManager"));
    return logger;
}

qint64 now()
{
    return base::Clock::current().nowMs();
}

} // namespace

SkillManagerImpl::SkillManagerImpl(const QString &deviceId) : _store(DatabaseManager::getInstance(deviceId)) {}

SkillManagerImpl &SkillManagerImpl::getInstance(const QString &deviceId)
{
    return base::InstanceMap<SkillManagerImpl>::get(deviceId, [&] { return new SkillManagerImpl(deviceId); });
}

void SkillManagerImpl::resetForTesting()
{
    base::InstanceMap<SkillManagerImpl>::reset();
}

QCoro::Task<QList<AiEmployeeSkillEntity>> SkillManagerImpl::getSkills(QString employeeId)
{
    co_return co_await _store.findByEmployee(employeeId);
}

QCoro::Task<QList<AiEmployeeSkillEntity>> SkillManagerImpl::getAllSkills()
{
    co_return co_await _store.findAll();
}

QCoro::Task<std::optional<AiEmployeeSkillEntity>> SkillManagerImpl::getSkillIncludingDeleted(QString uuid)
{
    co_return co_await _store.findIncludingDeleted(uuid);
}

QCoro::Task<AiEmployeeSkillEntity> SkillManagerImpl::createSkill(AiEmployeeSkillEntity skill)
{
    const qint64 t = now();
    const auto stored = skill.copyWith({.createTime = t, .updateTime = t});
    // No signal once the manager went with its device during a wait.
    QPointer<SkillManagerImpl> self(this);
    co_await _store.save(stored);
    if (self)
        emit skillChanged({SkillChangeType::created, stored.employeeId});
    co_return stored;
}

QCoro::Task<void> SkillManagerImpl::updateSkill(AiEmployeeSkillEntity skill)
{
    const auto stored = skill.copyWith({.updateTime = now()});
    QPointer<SkillManagerImpl> self(this);
    co_await _store.save(stored);
    if (self)
        emit skillChanged({SkillChangeType::updated, stored.employeeId});
}

QCoro::Task<bool> SkillManagerImpl::storeMergedSkill(AiEmployeeSkillEntity merged, std::optional<qint64> readUpdateTime)
{
    QPointer<SkillManagerImpl> self(this);
    const bool stored = co_await _store.saveIfUnchanged(merged, readUpdateTime);
    if (stored && self)
        emit skillChanged({readUpdateTime ? SkillChangeType::updated : SkillChangeType::created, merged.employeeId});
    co_return stored;
}

QCoro::Task<void> SkillManagerImpl::deleteSkill(QString uuid)
{
    log().debug(QStringLiteral("deleteSkill: uuid=") % uuid);
    QPointer<SkillManagerImpl> self(this);
    const auto skill = co_await _store.findIncludingDeleted(uuid);
    if (!self)
        co_return;
    if (!skill) {
        log().warn(QStringLiteral("deleteSkill: 技能不存在, uuid=") % uuid);
        co_return;
    }
    log().debug(QStringLiteral("deleteSkill: 找到技能, name=") % skill->name % QStringLiteral(", skillType=")
                % skill->skillType % QStringLiteral(", employeeId=") % skill->employeeId);
    const auto deleted = skill->copyWith(
        {.deleted = 1, .deleteTime = std::optional<qint64>(now()), .updateTime = now()});
    try {
        co_await _store.save(deleted);
    } catch (const std::exception &e) {
        log().error(QStringLiteral("deleteSkill: 保存失败, uuid=") % uuid % QStringLiteral(", name=") % skill->name,
                    base::errorMessage(e));
        throw;
    }
    log().info(QStringLiteral("deleteSkill: 删除成功, uuid=") % uuid % QStringLiteral(", name=") % skill->name);
    if (self)
        emit skillChanged({SkillChangeType::deleted, skill->employeeId, uuid});
}

QCoro::Task<void> SkillManagerImpl::setSkillEnabled(QString uuid, bool enabled)
{
    QPointer<SkillManagerImpl> self(this);
    const auto skill = co_await _store.findIncludingDeleted(uuid);
    if (!skill || skill->deleted == 1 || !self)
        co_return;
    const auto stored = skill->copyWith({.enabled = enabled ? 1 : 0, .updateTime = now()});
    co_await _store.save(stored);
    if (self)
        emit skillChanged({SkillChangeType::updated, stored.employeeId});
}

} // namespace agent
