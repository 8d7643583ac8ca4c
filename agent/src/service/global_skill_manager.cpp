/*
 * Serves the global skills of one device id: reads go straight to the store, and writes are
 * followed by a skillChanged signal. Each write takes a QPointer before its first wait and emits
 * only if the manager still exists. Deleting and enabling read the skill first and save a changed
 * copy, while create and update save what the caller hands in.
 */
#include "agent/src/service/global_skill_manager.h"

#include "base/clock.h"
#include "base/instance_map.h"

#include <QPointer>

#include <memory>

namespace agent {

namespace {

qint64 now()
{
    return base::Clock::current().nowMs();
}

} // namespace

GlobalSkillManagerImpl::GlobalSkillManagerImpl(const QString &deviceId) : _store(DatabaseManager::getInstance(deviceId))
{
}

GlobalSkillManagerImpl &GlobalSkillManagerImpl::getInstance(const QString &deviceId)
{
    // Managers are reached by device id through the shared map; the lambda lets it build one, as
    // the constructor is private.
    return base::InstanceMap<GlobalSkillManagerImpl>::get(deviceId,
                                                          [&] { return new GlobalSkillManagerImpl(deviceId); });
}

void GlobalSkillManagerImpl::resetForTesting()
{
    base::InstanceMap<GlobalSkillManagerImpl>::reset();
}

QCoro::Task<QList<GlobalSkillEntity>> GlobalSkillManagerImpl::getAllSkills()
{
    co_return co_await _store.findAll();
}

QCoro::Task<QList<GlobalSkillEntity>> GlobalSkillManagerImpl::getAllSkillsIncludingDeleted()
{
    co_return co_await _store.findAllIncludingDeleted();
}

QCoro::Task<std::optional<GlobalSkillEntity>> GlobalSkillManagerImpl::getSkill(QString uuid)
{
    co_return co_await _store.find(uuid);
}

QCoro::Task<std::optional<GlobalSkillEntity>> GlobalSkillManagerImpl::getSkillIncludingDeleted(QString uuid)
{
    co_return co_await _store.findIncludingDeleted(uuid);
}

QCoro::Task<GlobalSkillEntity> GlobalSkillManagerImpl::createSkill(GlobalSkillEntity skill)
{
    const qint64 t = now();
    // One clock reading serves both times, and the caller's own values for them are replaced. The
    // returned skill carries the new times.
    const auto stored = skill.copyWith({.createTime = t, .updateTime = t});
    // No signal once the manager went with its device during a wait.
    QPointer<GlobalSkillManagerImpl> self(this);
    co_await _store.save(stored);
    if (self)
        emit skillChanged({GlobalSkillChangeType::created});
    co_return stored;
}

QCoro::Task<void> GlobalSkillManagerImpl::updateSkill(GlobalSkillEntity skill)
{
    QPointer<GlobalSkillManagerImpl> self(this);
    // Only the update time is set here; the creation time is left to the caller's copy, so pass a
    // skill that was read, not one built afresh.
    co_await _store.save(skill.copyWith({.updateTime = now()}));
    if (self)
        emit skillChanged({GlobalSkillChangeType::updated});
}

QCoro::Task<bool> GlobalSkillManagerImpl::storeMergedSkill(GlobalSkillEntity merged,
                                                          std::optional<qint64> readUpdateTime)
{
    QPointer<GlobalSkillManagerImpl> self(this);
    const bool stored = co_await _store.saveIfUnchanged(merged, readUpdateTime);
    // No read time means the row was absent when the caller looked, so the write counts as a
    // creation; with a read time it is an update. A refused write sends no signal.
    if (stored && self)
        emit skillChanged({readUpdateTime ? GlobalSkillChangeType::updated : GlobalSkillChangeType::created});
    co_return stored;
}

QCoro::Task<void> GlobalSkillManagerImpl::deleteSkill(QString uuid)
{
    QPointer<GlobalSkillManagerImpl> self(this);
    const auto skill = co_await _store.find(uuid);
    // An unknown skill ends without a write or a signal, and _store must not be used once the
    // manager has gone.
    if (!skill || !self)
        co_return;
    // The row stays and is marked as deleted. The update time moves too, so the deletion also
    // shows as a change of the row.
    co_await _store.save(
        skill->copyWith({.deleted = 1, .deleteTime = std::optional<qint64>(now()), .updateTime = now()}));
    // The uuid goes along because the event is how listeners learn which skill was taken away.
    if (self)
        emit skillChanged({GlobalSkillChangeType::deleted, uuid});
}

QCoro::Task<void> GlobalSkillManagerImpl::setSkillEnabled(QString uuid, bool enabled)
{
    QPointer<GlobalSkillManagerImpl> self(this);
    const auto skill = co_await _store.find(uuid);
    if (!skill || !self)
        co_return;
    // The flag is stored as 1 or 0. It is saved and announced even if the skill already had that
    // state.
    co_await _store.save(skill->copyWith({.enabled = enabled ? 1 : 0, .updateTime = now()}));
    if (self)
        emit skillChanged({GlobalSkillChangeType::updated});
}

} // namespace agent
