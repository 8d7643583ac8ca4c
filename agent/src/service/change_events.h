#pragma once

#include <QMetaType>
#include <QString>

namespace agent {

enum class MessageChangeType { added, updated, deleted };
struct MessageChangeEvent
{
    MessageChangeType type = MessageChangeType::added;
    QString employeeId;
};

enum class SessionChangeType { created, updated, deleted };
struct SessionChangeEvent
{
    SessionChangeType type = SessionChangeType::created;
    QString employeeId;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::MessageChangeEvent)
Q_DECLARE_METATYPE(agent::SessionChangeEvent)

namespace agent {

enum class SkillChangeType { created, updated, deleted };
struct SkillChangeEvent
{
    SkillChangeType type = SkillChangeType::created;
    QString employeeId;
    // The skill a deletion took away; empty for the other changes.
    QString uuid;
};

enum class GlobalSkillChangeType { created, updated, deleted };
struct GlobalSkillChangeEvent
{
    GlobalSkillChangeType type = GlobalSkillChangeType::created;
    // The skill a deletion took away; empty for the other changes.
    QString uuid;
};

enum class ProjectChangeType { created, updated, deleted };
struct ProjectChangeEvent
{
    ProjectChangeType type = ProjectChangeType::created;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::SkillChangeEvent)
Q_DECLARE_METATYPE(agent::GlobalSkillChangeEvent)
Q_DECLARE_METATYPE(agent::ProjectChangeEvent)
