#pragma once

#include "agent/src/skill/skill.h"
#include "agent/src/skill/skill_context.h"

#include "base/json_util.h"

#include <QMetaType>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace agent {

// One change of a manager's skill set: "added", "removed" or "error".
struct SkillEvent
{
    QString type;
    QString skillId;
    std::optional<base::Json> data;
};

using SkillFactory = std::function<std::shared_ptr<Skill>(const base::Json &config)>;

// Loads skills into an agent's tool registry and takes them out again.
class SkillLifecycleManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkillLifecycleManager)

public:
    explicit SkillLifecycleManager(SkillContext context, QObject *parent = nullptr);
    ~SkillLifecycleManager() override;

    // The error of a failed load is logged, published and rethrown.
    QCoro::Task<void> loadSkill(std::shared_ptr<Skill> skill);
    QCoro::Task<void> unloadSkill(QString skillId);
    QList<std::shared_ptr<Skill>> skills() const;
    QCoro::Task<void> dispose();

    const SkillContext &context() const { return _context; }

signals:
    // Delivered inside the publishing call.
    void skillEvent(const agent::SkillEvent &event);

private:
    void _store(const std::shared_ptr<Skill> &skill);

    SkillContext _context;
    std::vector<std::pair<QString, std::shared_ptr<Skill>>> _skills;
    QHash<QString, SkillFactory> _factories;
    bool _closed = false;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::SkillEvent)
