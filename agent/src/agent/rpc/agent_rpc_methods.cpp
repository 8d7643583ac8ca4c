/*
 * Holds the catalogue of plain agent methods as one constant table and looks methods up in it by
 * name. The table takes its names from the constants in agent_rpc_method, so a row and a sender
 * that use the same constant cannot drift apart in spelling. The lookup goes through
 * agentRpcMethods as well, so both functions work on the same rows, and pointers returned by one
 * point into the vector returned by the other. Nothing here sends or handles a call; the rows only
 * describe the methods.
 */
#include "agent/src/agent/rpc/agent_rpc_methods.h"

namespace agent {

namespace m = agent_rpc_method;

// The table is a function-local static: it is built on the first call, and the language makes that
// first build happen once even if several threads arrive together. Later calls return the same
// vector, which is const and never changes, so references and pointers to its rows stay valid
// until static objects are destroyed at exit. Callers must not expect to add rows at run time.
const std::vector<AgentRpcMethod> &agentRpcMethods()
{
    using G = AgentRpcGroup;
    // Each row gives name, group, request and sentByProxy, in the field order of AgentRpcMethod;
    // the initializers are positional, so reordering the struct's fields means reordering every
    // row. Rows are kept together by group, and the groups follow the order of AgentRpcGroup. A
    // request in braces, such as "{oldPath, newPath}", lists the bare keys of a method without a
    // record. The last value is true for exactly the methods that AgentRpcUtil has an operation
    // for: ping is false and has none, getState is true and has one. Adding or removing an
    // operation there means changing the flag here.
    static const std::vector<AgentRpcMethod> table = {
        {m::sendMessage, G::messages, QStringLiteral("SendMessageRequest"), true},
        {m::interrupt, G::messages, QStringLiteral("InterruptRequest"), true},
        {m::revokeMessage, G::messages, QStringLiteral("RevokeMessageRequest"), true},
        {m::getSessionMessages, G::messages, QStringLiteral("GetSessionMessagesRequest"), true},
        {m::getSessionMessagesByUserCount, G::messages, QStringLiteral("GetSessionMessagesByUserCountRequest"), false},
        {m::getSessionMessagesPaged, G::messages, QStringLiteral("GetSessionMessagesPagedRequest"), false},
        {m::getMessagesAfterSeq, G::messages, QStringLiteral("GetMessagesAfterSeqRequest"), true},
        {m::getUnreceivedMessages, G::messages, QStringLiteral("GetUnreceivedMessagesRequest"), false},
        {m::markMessagesAsReceived, G::messages, QStringLiteral("MarkMessagesAsReceivedRequest"), false},
        {m::getMaxSeq, G::messages, QStringLiteral("GetSessionMessagesRequest"), true},
        {m::getMinSeq, G::messages, QStringLiteral("GetMinSeqRequest"), false},
        {m::getClearSeq, G::messages, QStringLiteral("GetClearSeqRequest"), true},
        {m::clearClearSeq, G::messages, QStringLiteral("ClearClearSeqRequest"), true},
        {m::clearSession, G::messages, QStringLiteral("ClearSessionRequest"), true},
        {m::getSessionSummary, G::messages, QStringLiteral("GetSessionSummaryRequest"), true},

        {m::markMessagesAsRead, G::readStatus, QStringLiteral("MarkMessagesAsReadRequest"), false},
        {m::markAllMessagesAsRead, G::readStatus, QStringLiteral("MarkAllMessagesAsReadRequest"), true},
        {m::markMessagesAsReadBySeq, G::readStatus, QStringLiteral("MarkMessagesAsReadBySeqRequest"), false},
        {m::getMessagesReadStatus, G::readStatus, QStringLiteral("GetMessagesReadStatusRequest"), false},

        {m::getState, G::state, QStringLiteral("GetStateRequest"), true},
        {m::getTokenUsage, G::state, QStringLiteral("GetTokenUsageRequest"), true},
        {m::getCallingToolIds, G::state, QStringLiteral("GetCallingToolIdsRequest"), true},
        {m::ping, G::state, QStringLiteral("PingRequest"), false},
        {m::getOrCreate, G::state, QStringLiteral("GetOrCreateAgentRequest"), false},
        {m::getRegisteredTools, G::state, QStringLiteral("GetRegisteredToolsRequest"), false},

        {m::setContext, G::configuration, QStringLiteral("SetContextRequest"), true},
        {m::getContext, G::configuration, QStringLiteral("GetContextRequest"), false},
        {m::clearContext, G::configuration, QStringLiteral("ClearContextRequest"), false},
        {m::setProvider, G::configuration, QStringLiteral("SetProviderRequest"), true},
        {m::getProvider, G::configuration, QStringLiteral("GetProviderRequest"), true},
        {m::setSkills, G::configuration, QStringLiteral("SetSkillsRequest"), true},
        {m::getSkills, G::configuration, QStringLiteral("AgentGetSkillsRequest"), true},
        {m::setMcpConfigs, G::configuration, QStringLiteral("SetMcpConfigsRequest"), true},
        {m::getMcpConfigs, G::configuration, QStringLiteral("GetMcpConfigsRequest"), true},
        {m::setProject, G::configuration, QStringLiteral("SetProjectRequest"), true},
        {m::getProjectUuid, G::configuration, QStringLiteral("GetProjectUuidRequest"), true},

        {m::getCurrentTopics, G::todos, QStringLiteral("GetCurrentTopicsRequest"), true},
        {m::getPendingTopics, G::todos, QStringLiteral("GetPendingTopicsRequest"), true},
        {m::getAllTopics, G::todos, QStringLiteral("GetAllTopicsRequest"), false},
        {m::getCompletedTopics, G::todos, QStringLiteral("GetCompletedTopicsRequest"), true},
        {m::getTodoStats, G::todos, QStringLiteral("GetTodoStatsRequest"), false},
        {m::updateTopicContent, G::todos, QStringLiteral("UpdateTopicContentRequest"), true},
        {m::deleteTopic, G::todos, QStringLiteral("DeleteTopicRequest"), true},
        {m::updateTopicStatus, G::todos, QStringLiteral("UpdateTopicStatusRequest"), true},
        {m::reorderTopics, G::todos, QStringLiteral("ReorderTopicsRequest"), false},
        {m::clearCompletedTopics, G::todos, QStringLiteral("ClearCompletedTopicsRequest"), true},
        {m::getTaskItemsByTopic, G::todos, QStringLiteral("GetTaskItemsByTopicRequest"), true},
        {m::updateTaskItemStatus, G::todos, QStringLiteral("UpdateTaskItemStatusRequest"), true},
        {m::updateTaskItemContent, G::todos, QStringLiteral("UpdateTaskItemContentRequest"), false},
        {m::addTaskItem, G::todos, QStringLiteral("AddTaskItemRequest"), true},
        {m::deleteTaskItem, G::todos, QStringLiteral("DeleteTaskItemRequest"), true},
        {m::reorderTaskItems, G::todos, QStringLiteral("ReorderTaskItemsRequest"), false},

        {m::getActiveSpecs, G::specs, QStringLiteral("GetActiveSpecsRequest"), true},
        {m::getCompletedSpecs, G::specs, QStringLiteral("GetCompletedSpecsRequest"), true},
        {m::getSpecStats, G::specs, QStringLiteral("GetSpecStatsRequest"), false},
        {m::updateSpecStatus, G::specs, QStringLiteral("UpdateSpecStatusRequest"), true},
        {m::updateSpecContent, G::specs, QStringLiteral("UpdateSpecContentRequest"), true},
        {m::deleteSpec, G::specs, QStringLiteral("DeleteSpecRequest"), true},
        {m::clearCompletedSpecs, G::specs, QStringLiteral("ClearCompletedSpecsRequest"), true},
        {m::reorderSpecs, G::specs, QStringLiteral("ReorderSpecsRequest"), false},

        {m::getFileOperations, G::fileOperations, QStringLiteral("GetFileOperationsRequest"), true},
        {m::getFileOperationsByMessage, G::fileOperations, QStringLiteral("GetFileOperationsByMessageRequest"), false},
        {m::clearFileOperations, G::fileOperations, QStringLiteral("ClearFileOperationsRequest"), true},

        {m::checkPathExists, G::files, QStringLiteral("CheckPathExistsRequest"), true},
        {m::listDirectory, G::files, QStringLiteral("ListDirectoryRequest"), true},
        {m::getFileInfo, G::files, QStringLiteral("{path}"), false},
        {m::createDirectory, G::files, QStringLiteral("CreateDirectoryRequest"), true},
        {m::deleteFile, G::files, QStringLiteral("{path}"), false},
        {m::renameFile, G::files, QStringLiteral("{oldPath, newPath}"), false},
        {m::readFile, G::files, QStringLiteral("ReadFileRequest"), false},
        {m::writeFile, G::files, QStringLiteral("WriteFileRequest"), false},
        {m::downloadFile, G::files, QStringLiteral("DownloadFileRequest"), false},
        {m::uploadFile, G::files, QStringLiteral("UploadFileRequest"), false},
        {m::packSkillFolder, G::files, QStringLiteral("{folderPath, skillId}"), false},

        {m::getPendingPermission, G::permissions, QStringLiteral("GetPendingPermissionRequest"), true},
        {m::respondPermission, G::permissions, QStringLiteral("RespondPermissionRequest"), true},
        {m::getPendingConfirm, G::permissions, QStringLiteral("GetPendingConfirmRequest"), true},
        {m::respondConfirm, G::permissions, QStringLiteral("RespondConfirmRequest"), true},
    };
    // Returned by reference, so callers share the one table; findAgentRpcMethod depends on this,
    // since it hands out addresses of rows.
    return table;
}

// Walks the catalogue from the top and compares whole names, case included. "agentPing" stops at
// the ping row and yields group state with sentByProxy false, while plain "ping" finds nothing
// because the stored names carry the "agent" prefix. The result is owned by the table: callers
// must not delete it.
const AgentRpcMethod *findAgentRpcMethod(const QString &name)
{
    // The loop variable has to stay a reference. With a copy, the address returned below would be
    // that of a local that is gone once the function returns.
    for (const AgentRpcMethod &method : agentRpcMethods()) {
        // No two rows share a name, so the first match is the only one. A second row with an
        // existing name would never be found.
        if (method.name == name)
            return &method;
    }
    // Unknown names end here, and so does "agentReadFileStream", which has a constant but no row.
    // Callers need a null check before they read a field.
    return nullptr;
}

} // namespace agent
