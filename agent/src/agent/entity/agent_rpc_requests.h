#pragma once

#include "agent/src/agent/impl/message_read_state.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// The params maps of the agent methods. Keys are the field names; readers
// throw TypeError for a missing required key or a value of the wrong kind.
namespace rpc_request_detail {
QString employeeIdOf(const base::Json &map);
base::Json employeeMap(const QString &employeeId);
} // namespace rpc_request_detail

// A record whose map holds the employee alone; the tag makes each method's record a type of its own.
template<typename Tag>
struct EmployeeOnlyRequest
{
    QString employeeId;

    base::Json toMap() const { return rpc_request_detail::employeeMap(employeeId); }
    static EmployeeOnlyRequest fromMap(const base::Json &map) { return {rpc_request_detail::employeeIdOf(map)}; }
};

using ClearSessionRequest = EmployeeOnlyRequest<struct ClearSessionTag>;
using InterruptRequest = EmployeeOnlyRequest<struct InterruptTag>;
using GetSessionMessagesRequest = EmployeeOnlyRequest<struct GetSessionMessagesTag>;
using GetMinSeqRequest = EmployeeOnlyRequest<struct GetMinSeqTag>;
using GetClearSeqRequest = EmployeeOnlyRequest<struct GetClearSeqTag>;
using ClearClearSeqRequest = EmployeeOnlyRequest<struct ClearClearSeqTag>;
using GetSessionSummaryRequest = EmployeeOnlyRequest<struct GetSessionSummaryTag>;
using GetStateRequest = EmployeeOnlyRequest<struct GetStateTag>;
using GetTokenUsageRequest = EmployeeOnlyRequest<struct GetTokenUsageTag>;
using GetCallingToolIdsRequest = EmployeeOnlyRequest<struct GetCallingToolIdsTag>;
using GetContextRequest = EmployeeOnlyRequest<struct GetContextTag>;
using ClearContextRequest = EmployeeOnlyRequest<struct ClearContextTag>;
using GetOrCreateAgentRequest = EmployeeOnlyRequest<struct GetOrCreateAgentTag>;
using GetRegisteredToolsRequest = EmployeeOnlyRequest<struct GetRegisteredToolsTag>;
using GetProviderRequest = EmployeeOnlyRequest<struct GetProviderTag>;
using AgentGetSkillsRequest = EmployeeOnlyRequest<struct AgentGetSkillsTag>;
using GetMcpConfigsRequest = EmployeeOnlyRequest<struct GetMcpConfigsTag>;
using GetProjectUuidRequest = EmployeeOnlyRequest<struct GetProjectUuidTag>;
using GetPendingPermissionRequest = EmployeeOnlyRequest<struct GetPendingPermissionTag>;
using GetPendingConfirmRequest = EmployeeOnlyRequest<struct GetPendingConfirmTag>;
using GetCurrentTopicsRequest = EmployeeOnlyRequest<struct GetCurrentTopicsTag>;
using GetPendingTopicsRequest = EmployeeOnlyRequest<struct GetPendingTopicsTag>;
using GetAllTopicsRequest = EmployeeOnlyRequest<struct GetAllTopicsTag>;
using GetTodoStatsRequest = EmployeeOnlyRequest<struct GetTodoStatsTag>;
using ClearCompletedTopicsRequest = EmployeeOnlyRequest<struct ClearCompletedTopicsTag>;
using GetActiveSpecsRequest = EmployeeOnlyRequest<struct GetActiveSpecsTag>;
using GetSpecStatsRequest = EmployeeOnlyRequest<struct GetSpecStatsTag>;
using ClearCompletedSpecsRequest = EmployeeOnlyRequest<struct ClearCompletedSpecsTag>;
using ClearFileOperationsRequest = EmployeeOnlyRequest<struct ClearFileOperationsTag>;

#define TAVRIO_RPC_REQUEST_MAP_FORM(Record)                                                                         \
    base::Json toMap() const;                                                                                      \
    static Record fromMap(const base::Json &map);

struct PingRequest
{
    std::optional<QString> employeeId;
    TAVRIO_RPC_REQUEST_MAP_FORM(PingRequest)
};

struct SendMessageRequest
{
    QString employeeId;
    base::Json messageData = base::Json::object(); // the MessageInput map form
    TAVRIO_RPC_REQUEST_MAP_FORM(SendMessageRequest)
};

struct RevokeMessageRequest
{
    QString employeeId;
    QString messageId;
    TAVRIO_RPC_REQUEST_MAP_FORM(RevokeMessageRequest)
};

struct GetMessagesAfterSeqRequest
{
    QString employeeId;
    qint64 lastSeq = 0;
    int limit = 20;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetMessagesAfterSeqRequest)
};

struct GetSessionMessagesByUserCountRequest
{
    QString employeeId;
    int userMessageLimit = 20;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetSessionMessagesByUserCountRequest)
};

struct GetSessionMessagesPagedRequest
{
    QString employeeId;
    int pageSize = 20;
    int offset = 0;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetSessionMessagesPagedRequest)
};

struct GetUnreceivedMessagesRequest
{
    QString employeeId;
    QString receiverDeviceId;
    int offset = 0;
    int limit = 20;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetUnreceivedMessagesRequest)
};

// Map form of a receipt: the update time travels as ISO 8601 text; both keys are required.
base::Json messageReceiveInfoToMap(const MessageReceiveInfo &info);
MessageReceiveInfo messageReceiveInfoFromMap(const base::Json &map);

struct MarkMessagesAsReceivedRequest
{
    QString employeeId;
    QString receiverDeviceId;
    QList<MessageReceiveInfo> messageReceiveList;
    TAVRIO_RPC_REQUEST_MAP_FORM(MarkMessagesAsReceivedRequest)
};

struct MarkMessagesAsReadRequest
{
    QString employeeId;
    QString readerDeviceId;
    std::optional<QStringList> messageIds;
    TAVRIO_RPC_REQUEST_MAP_FORM(MarkMessagesAsReadRequest)
};

struct MarkAllMessagesAsReadRequest
{
    QString employeeId;
    QString readerDeviceId;
    std::optional<QString> fromDeviceId;
    TAVRIO_RPC_REQUEST_MAP_FORM(MarkAllMessagesAsReadRequest)
};

struct MarkMessagesAsReadBySeqRequest
{
    QString employeeId;
    QString readerDeviceId;
    qint64 readSeq = 0;
    TAVRIO_RPC_REQUEST_MAP_FORM(MarkMessagesAsReadBySeqRequest)
};

struct GetMessagesReadStatusRequest
{
    QString employeeId;
    QString deviceId;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetMessagesReadStatusRequest)
};

struct SetContextRequest
{
    QString employeeId;
    base::Json contextData = base::Json::object();
    TAVRIO_RPC_REQUEST_MAP_FORM(SetContextRequest)
};

struct SetProviderRequest
{
    QString employeeId;
    base::Json providerConfig = base::Json::object(); // the ProviderConfig map form
    TAVRIO_RPC_REQUEST_MAP_FORM(SetProviderRequest)
};

struct SetSkillsRequest
{
    QString employeeId;
    QList<base::Json> skills;
    TAVRIO_RPC_REQUEST_MAP_FORM(SetSkillsRequest)
};

struct SetMcpConfigsRequest
{
    QString employeeId;
    QList<base::Json> mcpConfigs;
    TAVRIO_RPC_REQUEST_MAP_FORM(SetMcpConfigsRequest)
};

struct SetProjectRequest
{
    QString employeeId;
    std::optional<base::Json> projectData; // the ProjectData map form; written as null when unbinding
    TAVRIO_RPC_REQUEST_MAP_FORM(SetProjectRequest)
};

struct GetCompletedTopicsRequest
{
    QString employeeId;
    int limit = 50;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetCompletedTopicsRequest)
};

struct UpdateTopicContentRequest
{
    QString employeeId;
    QString topicId;
    std::optional<QString> title;
    std::optional<QString> description;
    TAVRIO_RPC_REQUEST_MAP_FORM(UpdateTopicContentRequest)
};

struct DeleteTopicRequest
{
    QString employeeId;
    QString topicId;
    TAVRIO_RPC_REQUEST_MAP_FORM(DeleteTopicRequest)
};

struct UpdateTopicStatusRequest
{
    QString employeeId;
    QString topicId;
    QString status;
    TAVRIO_RPC_REQUEST_MAP_FORM(UpdateTopicStatusRequest)
};

struct ReorderTopicsRequest
{
    QString employeeId;
    QStringList topicIds;
    TAVRIO_RPC_REQUEST_MAP_FORM(ReorderTopicsRequest)
};

struct GetTaskItemsByTopicRequest
{
    QString employeeId;
    QString topicId;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetTaskItemsByTopicRequest)
};

struct UpdateTaskItemStatusRequest
{
    QString employeeId;
    QString taskId;
    QString status;
    TAVRIO_RPC_REQUEST_MAP_FORM(UpdateTaskItemStatusRequest)
};

struct UpdateTaskItemContentRequest
{
    QString employeeId;
    QString taskId;
    std::optional<QString> title;
    std::optional<QString> content;
    TAVRIO_RPC_REQUEST_MAP_FORM(UpdateTaskItemContentRequest)
};

struct AddTaskItemRequest
{
    QString employeeId;
    QString topicId;
    QString title;
    QString content;
    TAVRIO_RPC_REQUEST_MAP_FORM(AddTaskItemRequest)
};

struct DeleteTaskItemRequest
{
    QString employeeId;
    QString taskId;
    TAVRIO_RPC_REQUEST_MAP_FORM(DeleteTaskItemRequest)
};

struct ReorderTaskItemsRequest
{
    QString employeeId;
    QStringList taskItemIds;
    TAVRIO_RPC_REQUEST_MAP_FORM(ReorderTaskItemsRequest)
};

struct GetCompletedSpecsRequest
{
    QString employeeId;
    int limit = 50;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetCompletedSpecsRequest)
};

struct UpdateSpecStatusRequest
{
    QString employeeId;
    QString specId;
    QString status;
    TAVRIO_RPC_REQUEST_MAP_FORM(UpdateSpecStatusRequest)
};

struct UpdateSpecContentRequest
{
    QString employeeId;
    QString specId;
    QString content;
    TAVRIO_RPC_REQUEST_MAP_FORM(UpdateSpecContentRequest)
};

struct DeleteSpecRequest
{
    QString employeeId;
    QString specId;
    TAVRIO_RPC_REQUEST_MAP_FORM(DeleteSpecRequest)
};

struct ReorderSpecsRequest
{
    QString employeeId;
    QStringList specIds;
    TAVRIO_RPC_REQUEST_MAP_FORM(ReorderSpecsRequest)
};

struct GetFileOperationsRequest
{
    QString employeeId;
    int limit = 100;
    int offset = 0;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetFileOperationsRequest)
};

struct GetFileOperationsByMessageRequest
{
    QString employeeId;
    QString messageId;
    TAVRIO_RPC_REQUEST_MAP_FORM(GetFileOperationsByMessageRequest)
};

struct RespondPermissionRequest
{
    QString employeeId;
    QString requestId;
    QString decision; // "allow", "deny" or "allowAlways"
    std::optional<QString> scope; // "once", "exact", "pattern" or "all"
    std::optional<QString> customPattern;
    TAVRIO_RPC_REQUEST_MAP_FORM(RespondPermissionRequest)
};

struct RespondConfirmRequest
{
    QString employeeId;
    QString requestId;
    QString selectedOption;
    TAVRIO_RPC_REQUEST_MAP_FORM(RespondConfirmRequest)
};

// The serving side reads `path` alone, so these three have no reader.
struct CheckPathExistsRequest
{
    QString employeeId;
    QString path;
    base::Json toMap() const;
};

struct ListDirectoryRequest
{
    QString employeeId;
    QString path;
    base::Json toMap() const;
};

struct CreateDirectoryRequest
{
    QString employeeId;
    QString path;
    base::Json toMap() const;
};

// File methods without an employee.
struct ReadFileRequest
{
    QString path;
    std::optional<qint64> offset;
    std::optional<qint64> limit;
    std::optional<qint64> maxBytes;
    TAVRIO_RPC_REQUEST_MAP_FORM(ReadFileRequest)
};

struct WriteFileRequest
{
    QString path;
    QString contentBase64;
    bool append = false;
    TAVRIO_RPC_REQUEST_MAP_FORM(WriteFileRequest)
};

struct DownloadFileRequest
{
    QString path;
    TAVRIO_RPC_REQUEST_MAP_FORM(DownloadFileRequest)
};

struct UploadFileRequest
{
    QString path;
    bool overwrite = true;
    TAVRIO_RPC_REQUEST_MAP_FORM(UploadFileRequest)
};

#undef TAVRIO_RPC_REQUEST_MAP_FORM

} // namespace agent
