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
