#pragma once

#include <QString>

#include <optional>

namespace agent {

// Only the name travels on the wire; the order is the declaration order peers share.
enum class LanMessageType {
    text, file, system, clientInfo, zoltbakSync,
    rpcRequest, rpcResponse, rpcStreamChunk, rpcStreamEnd, rpcError,
    agentStatusChanged, agentMessageStatusChanged, toolCallStart, toolCallResult,
    agentPermissionChanged, agentSessionCleared, agentUnreceivedMessagesBatch,
    agentMessageReadStatus, agentMessageReadStatusChanged, agentSessionSummaryChanged,
    agentConfirmChanged, agentTodoChanged, agentSpecChanged, agentConfigChanged,
    agentTokenUsageUpdated,
    aiChatRequest, aiChatResponse, aiChatDone, aiChatError, aiSessionStatus, aiInterrupt,
    aiEmployeeBind, aiEmployeeBound, aiSwitchEmployee, aiEmployeeList, aiSessionList,
    aiSessionHistory, aiEmployeeChange, aiQueryEmployeeListBroadcast,
    aiQuerySessionListBroadcast, aiQuerySessionMessagesBroadcast,
    deviceOnline, deviceOffline, deviceInfoChanged, deviceMessage, deviceInfoRequest,
    deviceInfoResponse, ping, pong, binaryChunk,
};

constexpr int lanMessageTypeCount = 50;

QString lanMessageTypeName(LanMessageType type);
// The first value whose name equals `name`; nullopt when none does.
std::optional<LanMessageType> lanMessageTypeFromName(const QString &name);

// Types the host sends to one target device (or the sender's topic without one).
bool isRoutedLanMessageType(LanMessageType type);

} // namespace agent
