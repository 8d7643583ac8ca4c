#include "agent/src/agent/entity/agent_status.h"

#include <array>

namespace agent {
namespace {

constexpr std::array<const char *, 6> kAgentStatusNames{"idle",     "processing",        "streaming",
                                                        "retrying", "waitingPermission", "disposed"};
static_assert(kAgentStatusNames.size() == kAgentStatuses.size(), "every status is listed with its name");
constexpr std::array<const char *, 8> kMessageStatusNames{"none",      "queued", "processing",  "retrying",
                                                          "completed", "failed", "interrupted", "revoked"};

template <std::size_t N>
int indexOf(const std::array<const char *, N> &names, const QString &text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return int(i);
    }
    return -1;
}

} // namespace

QString agentStatusName(AgentStatus status)
{
    return QLatin1String(kAgentStatusNames[std::size_t(status)]);
}

AgentStatus agentStatusFromString(const QString &text)
{
    const int index = indexOf(kAgentStatusNames, text);
    return index < 0 ? AgentStatus::idle : AgentStatus(index);
}

QString agentStatusText(AgentStatus status)
{
    return QStringLiteral("AgentStatus.") + agentStatusName(status);
}

QString agentMessageStatusName(AgentMessageStatus status)
{
    return QLatin1String(kMessageStatusNames[std::size_t(status)]);
}

AgentMessageStatus agentMessageStatusFromString(const QString &text)
{
    const int index = indexOf(kMessageStatusNames, text);
    return index < 0 ? AgentMessageStatus::none : AgentMessageStatus(index);
}

QString messageProcessingStatusName(MessageProcessingStatus status)
{
    return QLatin1String(kMessageStatusNames[std::size_t(status)]);
}

MessageProcessingStatus messageProcessingStatusFromString(const QString &text)
{
    const int index = indexOf(kMessageStatusNames, text);
    return index < 0 ? MessageProcessingStatus::queued : MessageProcessingStatus(index);
}

QString messageProcessingStatusText(MessageProcessingStatus status)
{
    return QStringLiteral("MessageProcessingStatus.") + messageProcessingStatusName(status);
}

QString pendingMessageStatusName(PendingMessageStatus)
{
    return QStringLiteral("pending");
}

} // namespace agent
