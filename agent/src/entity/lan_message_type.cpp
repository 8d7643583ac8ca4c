#include "agent/src/entity/lan_message_type.h"

#include <array>

namespace agent {

namespace {

constexpr std::array<const char *, lanMessageTypeCount> kNames = {
    "text", "file", "system", "clientInfo", "zoltbakSync",
    "rpcRequest", "rpcResponse", "rpcStreamChunk", "rpcStreamEnd", "rpcError",
    "agentStatusChanged", "agentMessageStatusChanged", "toolCallStart", "toolCallResult",
    "agentPermissionChanged", "agentSessionCleared", "agentUnreceivedMessagesBatch",
    "agentMessageReadStatus", "agentMessageReadStatusChanged", "agentSessionSummaryChanged",
    "agentConfirmChanged", "agentTodoChanged", "agentSpecChanged", "agentConfigChanged",
    "agentTokenUsageUpdated",
    "aiChatRequest", "aiChatResponse", "aiChatDone", "aiChatError", "aiSessionStatus", "aiInterrupt",
    "aiEmployeeBind", "aiEmployeeBound", "aiSwitchEmployee", "aiEmployeeList", "aiSessionList",
    "aiSessionHistory", "aiEmployeeChange", "aiQueryEmployeeListBroadcast",
    "aiQuerySessionListBroadcast", "aiQuerySessionMessagesBroadcast",
    "deviceOnline", "deviceOffline", "deviceInfoChanged", "deviceMessage", "deviceInfoRequest",
    "deviceInfoResponse", "ping", "pong", "binaryChunk",
};

static_assert(static_cast<int>(LanMessageType::binaryChunk) == lanMessageTypeCount - 1);

} // namespace

QString lanMessageTypeName(LanMessageType type)
{
    return QString::fromLatin1(kNames[static_cast<std::size_t>(type)]);
}

std::optional<LanMessageType> lanMessageTypeFromName(const QString &name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i]))
            return static_cast<LanMessageType>(i);
    }
    return std::nullopt;
}

bool isRoutedLanMessageType(LanMessageType type)
{
    switch (type) {
    case LanMessageType::rpcRequest:
    case LanMessageType::rpcResponse:
    case LanMessageType::rpcStreamChunk:
    case LanMessageType::rpcStreamEnd:
    case LanMessageType::rpcError:
    case LanMessageType::agentStatusChanged:
    case LanMessageType::agentMessageStatusChanged:
    case LanMessageType::agentTokenUsageUpdated:
    case LanMessageType::agentPermissionChanged:
    case LanMessageType::agentSessionCleared:
    case LanMessageType::deviceOnline:
    case LanMessageType::deviceOffline:
    case LanMessageType::deviceInfoChanged:
    case LanMessageType::deviceMessage:
    case LanMessageType::deviceInfoRequest:
    case LanMessageType::deviceInfoResponse:
        return true;
    default:
        return false;
    }
}

} // namespace agent
