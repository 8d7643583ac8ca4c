#include "agent/src/skill/skill.h"

namespace agent {

QString skillTypeName(SkillType type)
{
    switch (type) {
    case SkillType::folder: return QStringLiteral("folder");
    case SkillType::mcp: return QStringLiteral("mcp");
    case SkillType::config: return QStringLiteral("config");
    }
    return QStringLiteral("folder");
}

Skill::~Skill() = default;

QCoro::Task<void> Skill::activate()
{
    co_return;
}

QCoro::Task<void> Skill::deactivate()
{
    co_return;
}

} // namespace agent
