#pragma once

#include "agent/src/persistence/stores/skill_store.h"
#include "agent/src/service/change_events.h"

#include <QObject>

namespace agent {

// Employee skills of one device id.
class SkillManagerImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkillManagerImpl)

public:
    static SkillManagerImpl &getInstance(const QString &deviceId);
    static void resetForTesting();

    QCoro::Task<QList<AiEmployeeSkillEntity>> getSkills(QString employeeId);
    QCoro::Task<QList<AiEmployeeSkillEntity>> getAllSkills();
    QCoro::Task<std::optional<AiEmployeeSkillEntity>> getSkillIncludingDeleted(QString uuid);
    QCoro::Task<AiEmployeeSkillEntity> createSkill(AiEmployeeSkillEntity skill);
    QCoro::Task<void> updateSkill(AiEmployeeSkillEntity skill);
    // A copy merged from another device, stored with its own times, and only
    // if the row is as it was read (readUpdateTime; none: absent then).
    QCoro::Task<bool> storeMergedSkill(AiEmployeeSkillEntity merged, std::optional<qint64> readUpdateTime);
    QCoro::Task<void> deleteSkill(QString uuid);
    QCoro::Task<void> setSkillEnabled(QString uuid, bool enabled);

signals:
    void skillChanged(const agent::SkillChangeEvent &event);

private:
    explicit SkillManagerImpl(const QString &deviceId);
    SkillStore _store;
};

} // namespace agent
