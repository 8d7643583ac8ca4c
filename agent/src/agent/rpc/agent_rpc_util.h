/*
 * Gives callers one typed operation for each agent method this side sends, and leaves the
 * transport to a function supplied at construction. A call goes from the request record to its
 * map, then with the method's name to the invoker, whose task comes straight back. The operations
 * declared here are exactly the catalogue rows with sentByProxy true, so a new one needs a name
 * constant, a row with that flag and a definition.
 */
#pragma once

#include "agent/src/agent/entity/agent_rpc_requests.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace agent {

// The calling side of the agent methods: each operation writes its record's
// map and hands it to the invoker under the method's name. Replies are the
// {success, result, error} maps of the RPC layer, passed back unread.
class AgentRpcUtil final
{
public:
    using Invoker = std::function<QCoro::Task<base::Json>(QString method, base::Json params)>;

    // Takes the function by value and moves it in, so a caller can give up its own copy without
    // another one being made. An empty function is accepted here and fails only at the first
    // operation, with std::bad_function_call. explicit keeps an Invoker from being converted to
    // this class unasked.
    explicit AgentRpcUtil(Invoker invoker) : _invoker(std::move(invoker)) {}

    // All operations are const: they call the stored function and leave this object unchanged, so
    // a const reference to it is enough for callers. The request needs to live only until the call
    // returns.
    QCoro::Task<base::Json> sendMessage(const SendMessageRequest &request) const;
    QCoro::Task<base::Json> interrupt(const InterruptRequest &request) const;
    QCoro::Task<base::Json> revokeMessage(const RevokeMessageRequest &request) const;
    QCoro::Task<base::Json> getSessionMessages(const GetSessionMessagesRequest &request) const;
    QCoro::Task<base::Json> getMessagesAfterSeq(const GetMessagesAfterSeqRequest &request) const;
    // Shares its parameter type with getSessionMessages, so the compiler cannot notice when one is
    // called in place of the other.
    QCoro::Task<base::Json> getMaxSeq(const GetSessionMessagesRequest &request) const;
    QCoro::Task<base::Json> getClearSeq(const GetClearSeqRequest &request) const;
    QCoro::Task<base::Json> clearClearSeq(const ClearClearSeqRequest &request) const;
    QCoro::Task<base::Json> clearSession(const ClearSessionRequest &request) const;
    QCoro::Task<base::Json> getSessionSummary(const GetSessionSummaryRequest &request) const;
    QCoro::Task<base::Json> markAllMessagesAsRead(const MarkAllMessagesAsReadRequest &request) const;
    QCoro::Task<base::Json> getState(const GetStateRequest &request) const;
    QCoro::Task<base::Json> getTokenUsage(const GetTokenUsageRequest &request) const;
    QCoro::Task<base::Json> getCallingToolIds(const GetCallingToolIdsRequest &request) const;
    QCoro::Task<base::Json> setContext(const SetContextRequest &request) const;
    QCoro::Task<base::Json> setProvider(const SetProviderRequest &request) const;
    QCoro::Task<base::Json> getProvider(const GetProviderRequest &request) const;
    QCoro::Task<base::Json> setSkills(const SetSkillsRequest &request) const;
    // Note the prefixed record type, unlike the other getters.
    QCoro::Task<base::Json> getSkills(const AgentGetSkillsRequest &request) const;
    QCoro::Task<base::Json> setMcpConfigs(const SetMcpConfigsRequest &request) const;
    QCoro::Task<base::Json> getMcpConfigs(const GetMcpConfigsRequest &request) const;
    QCoro::Task<base::Json> setProject(const SetProjectRequest &request) const;
    QCoro::Task<base::Json> getProjectUuid(const GetProjectUuidRequest &request) const;
    QCoro::Task<base::Json> getCurrentTopics(const GetCurrentTopicsRequest &request) const;
    QCoro::Task<base::Json> getPendingTopics(const GetPendingTopicsRequest &request) const;
    QCoro::Task<base::Json> getCompletedTopics(const GetCompletedTopicsRequest &request) const;
    QCoro::Task<base::Json> updateTopicContent(const UpdateTopicContentRequest &request) const;
    QCoro::Task<base::Json> deleteTopic(const DeleteTopicRequest &request) const;
    QCoro::Task<base::Json> updateTopicStatus(const UpdateTopicStatusRequest &request) const;
    QCoro::Task<base::Json> clearCompletedTopics(const ClearCompletedTopicsRequest &request) const;
    QCoro::Task<base::Json> getTaskItemsByTopic(const GetTaskItemsByTopicRequest &request) const;
    QCoro::Task<base::Json> updateTaskItemStatus(const UpdateTaskItemStatusRequest &request) const;
    QCoro::Task<base::Json> addTaskItem(const AddTaskItemRequest &request) const;
    QCoro::Task<base::Json> deleteTaskItem(const DeleteTaskItemRequest &request) const;
    // The spec operations mirror the topic ones in shape, but each has its own record, so a topic
    // request does not fit here.
    QCoro::Task<base::Json> getActiveSpecs(const GetActiveSpecsRequest &request) const;
    QCoro::Task<base::Json> getCompletedSpecs(const GetCompletedSpecsRequest &request) const;
    QCoro::Task<base::Json> updateSpecStatus(const UpdateSpecStatusRequest &request) const;
    QCoro::Task<base::Json> updateSpecContent(const UpdateSpecContentRequest &request) const;
    QCoro::Task<base::Json> deleteSpec(const DeleteSpecRequest &request) const;
    QCoro::Task<base::Json> clearCompletedSpecs(const ClearCompletedSpecsRequest &request) const;
    QCoro::Task<base::Json> getFileOperations(const GetFileOperationsRequest &request) const;
    QCoro::Task<base::Json> clearFileOperations(const ClearFileOperationsRequest &request) const;
    QCoro::Task<base::Json> checkPathExists(const CheckPathExistsRequest &request) const;
    QCoro::Task<base::Json> listDirectory(const ListDirectoryRequest &request) const;
    QCoro::Task<base::Json> createDirectory(const CreateDirectoryRequest &request) const;
    // Asks for what is pending; respondPermission sends the answer in a separate call.
    QCoro::Task<base::Json> getPendingPermission(const GetPendingPermissionRequest &request) const;
    QCoro::Task<base::Json> respondPermission(const RespondPermissionRequest &request) const;
    QCoro::Task<base::Json> getPendingConfirm(const GetPendingConfirmRequest &request) const;
    QCoro::Task<base::Json> respondConfirm(const RespondConfirmRequest &request) const;

private:
    // Set once and used by each operation. If the function is a lambda that is itself a coroutine,
    // its captures live in this member and not in the coroutine's frame, so this object has to
    // outlive the tasks it has returned.
    Invoker _invoker;
};

} // namespace agent
