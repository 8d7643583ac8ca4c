/*
 * Turns typed requests into calls on the invoker. Every operation has the same two steps: the
 * request writes itself as a map, and the invoker gets that map with the method's name. The
 * invoker's task goes back to the caller as it is, so waiting, replies and errors inside the task
 * belong to the invoker and the caller. The operations share no state except the invoker and need
 * no order among themselves here.
 */
#include "agent/src/agent/rpc/agent_rpc_util.h"

#include "agent/src/agent/rpc/agent_rpc_methods.h"

namespace agent {

// Not a coroutine, although it returns a task: there is no co_await or co_return in it. The
// request is read completely by toMap before the function returns, so a temporary is enough as the
// argument. Rewriting it as a coroutine would keep the reference in a frame that can outlive the
// request. The same holds for the operations below.
QCoro::Task<base::Json> AgentRpcUtil::sendMessage(const SendMessageRequest &request) const
{
    return _invoker(agent_rpc_method::sendMessage, request.toMap());
}

// Because these are plain functions, an exception from toMap, or std::bad_function_call from an
// empty invoker, leaves the call itself and is not stored in the task. A caller that guards only
// the co_await of a saved task would miss it.
QCoro::Task<base::Json> AgentRpcUtil::interrupt(const InterruptRequest &request) const
{
    return _invoker(agent_rpc_method::interrupt, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::revokeMessage(const RevokeMessageRequest &request) const
{
    return _invoker(agent_rpc_method::revokeMessage, request.toMap());
}

// The variants by user count and by page are in the catalogue but have no operation here, and
// their rows say so with sentByProxy false.
QCoro::Task<base::Json> AgentRpcUtil::getSessionMessages(const GetSessionMessagesRequest &request) const
{
    return _invoker(agent_rpc_method::getSessionMessages, request.toMap());
}

// The name and the record are matched by hand. The invoker takes a plain text and a map, so
// passing another method's constant would still compile and send this map to the wrong handler.
QCoro::Task<base::Json> AgentRpcUtil::getMessagesAfterSeq(const GetMessagesAfterSeqRequest &request) const
{
    return _invoker(agent_rpc_method::getMessagesAfterSeq, request.toMap());
}

// Takes the same record as getSessionMessages and produces the same map from the same request; the
// name alone selects the other method.
QCoro::Task<base::Json> AgentRpcUtil::getMaxSeq(const GetSessionMessagesRequest &request) const
{
    return _invoker(agent_rpc_method::getMaxSeq, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getClearSeq(const GetClearSeqRequest &request) const
{
    return _invoker(agent_rpc_method::getClearSeq, request.toMap());
}

// Sends under the clear seq name, not under the one clearSession uses below; the two are easy to
// swap when copying a line.
QCoro::Task<base::Json> AgentRpcUtil::clearClearSeq(const ClearClearSeqRequest &request) const
{
    return _invoker(agent_rpc_method::clearClearSeq, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::clearSession(const ClearSessionRequest &request) const
{
    return _invoker(agent_rpc_method::clearSession, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getSessionSummary(const GetSessionSummaryRequest &request) const
{
    return _invoker(agent_rpc_method::getSessionSummary, request.toMap());
}

// The only one of the four read status methods that is sent from here.
QCoro::Task<base::Json> AgentRpcUtil::markAllMessagesAsRead(const MarkAllMessagesAsReadRequest &request) const
{
    return _invoker(agent_rpc_method::markAllMessagesAsRead, request.toMap());
}

// The reply is not inspected. A map whose success is false arrives as an ordinary value, without
// an exception from this layer, so callers have to look at it before they use the result.
QCoro::Task<base::Json> AgentRpcUtil::getState(const GetStateRequest &request) const
{
    return _invoker(agent_rpc_method::getState, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getTokenUsage(const GetTokenUsageRequest &request) const
{
    return _invoker(agent_rpc_method::getTokenUsage, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getCallingToolIds(const GetCallingToolIdsRequest &request) const
{
    return _invoker(agent_rpc_method::getCallingToolIds, request.toMap());
}

// The context can only be set through this class; getContext and clearContext are catalogued
// without an operation.
QCoro::Task<base::Json> AgentRpcUtil::setContext(const SetContextRequest &request) const
{
    return _invoker(agent_rpc_method::setContext, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::setProvider(const SetProviderRequest &request) const
{
    return _invoker(agent_rpc_method::setProvider, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getProvider(const GetProviderRequest &request) const
{
    return _invoker(agent_rpc_method::getProvider, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::setSkills(const SetSkillsRequest &request) const
{
    return _invoker(agent_rpc_method::setSkills, request.toMap());
}

// The record is AgentGetSkillsRequest, while its setter above takes SetSkillsRequest without the
// prefix.
QCoro::Task<base::Json> AgentRpcUtil::getSkills(const AgentGetSkillsRequest &request) const
{
    return _invoker(agent_rpc_method::getSkills, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::setMcpConfigs(const SetMcpConfigsRequest &request) const
{
    return _invoker(agent_rpc_method::setMcpConfigs, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getMcpConfigs(const GetMcpConfigsRequest &request) const
{
    return _invoker(agent_rpc_method::getMcpConfigs, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::setProject(const SetProjectRequest &request) const
{
    return _invoker(agent_rpc_method::setProject, request.toMap());
}

// The reading counterpart of setProject, under a name that mentions the uuid.
QCoro::Task<base::Json> AgentRpcUtil::getProjectUuid(const GetProjectUuidRequest &request) const
{
    return _invoker(agent_rpc_method::getProjectUuid, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getCurrentTopics(const GetCurrentTopicsRequest &request) const
{
    return _invoker(agent_rpc_method::getCurrentTopics, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getPendingTopics(const GetPendingTopicsRequest &request) const
{
    return _invoker(agent_rpc_method::getPendingTopics, request.toMap());
}

// Together with the current and the pending topics, one of three separate reads; getAllTopics has
// no operation here.
QCoro::Task<base::Json> AgentRpcUtil::getCompletedTopics(const GetCompletedTopicsRequest &request) const
{
    return _invoker(agent_rpc_method::getCompletedTopics, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::deleteTopic(const DeleteTopicRequest &request) const
{
    return _invoker(agent_rpc_method::deleteTopic, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::updateTopicContent(const UpdateTopicContentRequest &request) const
{
    return _invoker(agent_rpc_method::updateTopicContent, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::updateTopicStatus(const UpdateTopicStatusRequest &request) const
{
    return _invoker(agent_rpc_method::updateTopicStatus, request.toMap());
}

// Acts on topics; clearCompletedSpecs further down is the matching call for specs, with a
// different name and record.
QCoro::Task<base::Json> AgentRpcUtil::clearCompletedTopics(const ClearCompletedTopicsRequest &request) const
{
    return _invoker(agent_rpc_method::clearCompletedTopics, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getTaskItemsByTopic(const GetTaskItemsByTopicRequest &request) const
{
    return _invoker(agent_rpc_method::getTaskItemsByTopic, request.toMap());
}

// Only the status of a task item can be changed from here. updateTaskItemContent and
// reorderTaskItems exist in the catalogue with sentByProxy false.
QCoro::Task<base::Json> AgentRpcUtil::updateTaskItemStatus(const UpdateTaskItemStatusRequest &request) const
{
    return _invoker(agent_rpc_method::updateTaskItemStatus, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::addTaskItem(const AddTaskItemRequest &request) const
{
    return _invoker(agent_rpc_method::addTaskItem, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::deleteTaskItem(const DeleteTaskItemRequest &request) const
{
    return _invoker(agent_rpc_method::deleteTaskItem, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getActiveSpecs(const GetActiveSpecsRequest &request) const
{
    return _invoker(agent_rpc_method::getActiveSpecs, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getCompletedSpecs(const GetCompletedSpecsRequest &request) const
{
    return _invoker(agent_rpc_method::getCompletedSpecs, request.toMap());
}

// Status and content of a spec travel as two separate calls, so changing both takes two tasks, and
// one may succeed while the other fails.
QCoro::Task<base::Json> AgentRpcUtil::updateSpecStatus(const UpdateSpecStatusRequest &request) const
{
    return _invoker(agent_rpc_method::updateSpecStatus, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::updateSpecContent(const UpdateSpecContentRequest &request) const
{
    return _invoker(agent_rpc_method::updateSpecContent, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::deleteSpec(const DeleteSpecRequest &request) const
{
    return _invoker(agent_rpc_method::deleteSpec, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::clearCompletedSpecs(const ClearCompletedSpecsRequest &request) const
{
    return _invoker(agent_rpc_method::clearCompletedSpecs, request.toMap());
}

// Reads the agent's record of its operations, unlike listDirectory, which belongs to the group
// that works on the device's files.
QCoro::Task<base::Json> AgentRpcUtil::getFileOperations(const GetFileOperationsRequest &request) const
{
    return _invoker(agent_rpc_method::getFileOperations, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::clearFileOperations(const ClearFileOperationsRequest &request) const
{
    return _invoker(agent_rpc_method::clearFileOperations, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::checkPathExists(const CheckPathExistsRequest &request) const
{
    return _invoker(agent_rpc_method::checkPathExists, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::listDirectory(const ListDirectoryRequest &request) const
{
    return _invoker(agent_rpc_method::listDirectory, request.toMap());
}

// With checkPathExists and listDirectory, one of the three methods of the files group that are
// sent from here; reading, writing, renaming and deleting files are not.
QCoro::Task<base::Json> AgentRpcUtil::createDirectory(const CreateDirectoryRequest &request) const
{
    return _invoker(agent_rpc_method::createDirectory, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getPendingPermission(const GetPendingPermissionRequest &request) const
{
    return _invoker(agent_rpc_method::getPendingPermission, request.toMap());
}

// Permission and confirm requests have parallel pairs of calls. An answer must go out under the
// name of its own pair, since nothing here checks that the record fits a pending request.
QCoro::Task<base::Json> AgentRpcUtil::respondPermission(const RespondPermissionRequest &request) const
{
    return _invoker(agent_rpc_method::respondPermission, request.toMap());
}

QCoro::Task<base::Json> AgentRpcUtil::getPendingConfirm(const GetPendingConfirmRequest &request) const
{
    return _invoker(agent_rpc_method::getPendingConfirm, request.toMap());
}

// Completes the confirm pair; like the others it returns the reply without checking whether the
// answer was accepted.
QCoro::Task<base::Json> AgentRpcUtil::respondConfirm(const RespondConfirmRequest &request) const
{
    return _invoker(agent_rpc_method::respondConfirm, request.toMap());
}

} // namespace agent
