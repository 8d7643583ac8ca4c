#pragma once

#include "agent/src/persistence/stores/global_skill_store.h"
#include "agent/src/service/change_events.h"

#include <QObject>

namespace agent {

// The global skill library of one device id.
class GlobalSkillManagerImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalSkillManagerImpl)

public:
    static GlobalSkillManagerImpl &getInstance(const QString &deviceId);
    static void resetForTesting();

    QCoro::Task<QList<GlobalSkillEntity>> getAllSkills();
    QCoro::Task<QList<GlobalSkillEntity>> getAllSkillsIncludingDeleted();
    QCoro::Task<std::optional<GlobalSkillEntity>> getSkill(QString uuid);
    QCoro::Task<std::optional<GlobalSkillEntity>> getSkillIncludingDeleted(QString uuid);
    QCoro::Task<GlobalSkillEntity> createSkill(GlobalSkillEntity skill);
    QCoro::Task<void> updateSkill(GlobalSkillEntity skill);
    // A copy merged from another device, stored with its own times, and only
    // if the row is as it was read (readUpdateTime; none: absent then).
    QCoro::Task<bool> storeMergedSkill(GlobalSkillEntity merged, std::optional<qint64> readUpdateTime);
    QCoro::Task<void> deleteSkill(QString uuid);
    QCoro::Task<void> setSkillEnabled(QString uuid, bool enabled);

signals:
    void skillChanged(const agent::GlobalSkillChangeEvent &event);

private:
    explicit GlobalSkillManagerImpl(const QString &deviceId);
    GlobalSkillStore _store;
};

} // namespace agent
