#pragma once

#include <QString>

#include <array>

namespace agent {

// Wire names are the value names, case included; readers fall back to the
// first value for unknown text.
enum class AgentStatus { idle, processing, streaming, retrying, waitingPermission, disposed };
// Every status, in order: what holds each status to a behaviour (the exit's
// table of where a turn can be) walks this list.
inline constexpr std::array kAgentStatuses{
    AgentStatus::idle,     AgentStatus::processing,        AgentStatus::streaming,
    AgentStatus::retrying, AgentStatus::waitingPermission, AgentStatus::disposed};

enum class AgentMessageStatus { none, queued, processing, retrying, completed, failed, interrupted, revoked };

// The processing state a queued message carries; the app has its own enum of this name.
enum class MessageProcessingStatus { none, queued, processing, retrying, completed, failed, interrupted, revoked };

enum class PendingMessageStatus { pending };

QString agentStatusName(AgentStatus status);
AgentStatus agentStatusFromString(const QString &text);
// "AgentStatus.idle", as log lines show it.
QString agentStatusText(AgentStatus status);

QString agentMessageStatusName(AgentMessageStatus status);
AgentMessageStatus agentMessageStatusFromString(const QString &text);

QString messageProcessingStatusName(MessageProcessingStatus status);
// Unknown names read as queued: a message map without a known state is waiting.
MessageProcessingStatus messageProcessingStatusFromString(const QString &text);
QString messageProcessingStatusText(MessageProcessingStatus status);

QString pendingMessageStatusName(PendingMessageStatus status);

} // namespace agent
