/*
 * Defines the method names that go over the wire and the shape of the catalogue that describes
 * them. A name constant serves two places: AgentRpcUtil passes it to its invoker, and the table
 * behind agentRpcMethods stores it as the key that findAgentRpcMethod searches for. A new plain
 * method therefore needs a constant and a row, and an operation in AgentRpcUtil if its row says it
 * is sent by the proxy. The stream method stands apart, with a constant and no row.
 */
#pragma once

#include <QString>

#include <vector>

namespace agent {

// Names of the agent methods other devices call. The serving device
// registers a handler under each; the calling side sends them through
// AgentRpcUtil.
namespace agent_rpc_method {
// Messages and conversation.
inline const QString sendMessage = QStringLiteral("agentSendMessage");
// Each text is "agent" followed by the constant's own name with a capital first letter: interrupt
// becomes "agentInterrupt". The constant can be renamed freely within the code, but the text is
// what the two devices agree on, so changing it on one side alone leaves the call without a
// matching handler.
inline const QString interrupt = QStringLiteral("agentInterrupt");
inline const QString revokeMessage = QStringLiteral("agentRevokeMessage");
inline const QString getSessionMessages = QStringLiteral("agentGetSessionMessages");
// Begins with the whole of "agentGetSessionMessages", as the paged name below does too. Names must
// therefore be compared in full; a prefix test would take this method for the shorter one.
inline const QString getSessionMessagesByUserCount = QStringLiteral("agentGetSessionMessagesByUserCount");
inline const QString getSessionMessagesPaged = QStringLiteral("agentGetSessionMessagesPaged");
inline const QString getMessagesAfterSeq = QStringLiteral("agentGetMessagesAfterSeq");
inline const QString getUnreceivedMessages = QStringLiteral("agentGetUnreceivedMessages");
inline const QString markMessagesAsReceived = QStringLiteral("agentMarkMessagesAsReceived");
// Has no request record of its own: the catalogue and AgentRpcUtil both use
// GetSessionMessagesRequest, so only this name tells the call apart from getSessionMessages.
inline const QString getMaxSeq = QStringLiteral("agentGetMaxSeq");
inline const QString getMinSeq = QStringLiteral("agentGetMinSeq");
inline const QString getClearSeq = QStringLiteral("agentGetClearSeq");
// The doubled word belongs to the sent name; it is a separate method from clearSession, with its
// own request record.
inline const QString clearClearSeq = QStringLiteral("agentClearClearSeq");
inline const QString clearSession = QStringLiteral("agentClearSession");
inline const QString getSessionSummary = QStringLiteral("agentGetSessionSummary");
// Read status.
inline const QString markMessagesAsRead = QStringLiteral("agentMarkMessagesAsRead");
inline const QString markAllMessagesAsRead = QStringLiteral("agentMarkAllMessagesAsRead");
// Another name that extends a shorter one, here "agentMarkMessagesAsRead"; the two have different
// request records.
inline const QString markMessagesAsReadBySeq = QStringLiteral("agentMarkMessagesAsReadBySeq");
inline const QString getMessagesReadStatus = QStringLiteral("agentGetMessagesReadStatus");
// State and the agent itself.
inline const QString getState = QStringLiteral("agentGetState");
inline const QString getTokenUsage = QStringLiteral("agentGetTokenUsage");
inline const QString getCallingToolIds = QStringLiteral("agentGetCallingToolIds");
inline const QString ping = QStringLiteral("agentPing");
// Its record is GetOrCreateAgentRequest, so the record name cannot be derived from the method name
// by rule.
inline const QString getOrCreate = QStringLiteral("agentGetOrCreate");
inline const QString getRegisteredTools = QStringLiteral("agentGetRegisteredTools");
// Configuration.
inline const QString setContext = QStringLiteral("agentSetContext");
inline const QString getContext = QStringLiteral("agentGetContext");
inline const QString clearContext = QStringLiteral("agentClearContext");
inline const QString setProvider = QStringLiteral("agentSetProvider");
inline const QString getProvider = QStringLiteral("agentGetProvider");
inline const QString setSkills = QStringLiteral("agentSetSkills");
// Paired with AgentGetSkillsRequest, the one record in the catalogue whose name starts with Agent.
inline const QString getSkills = QStringLiteral("agentGetSkills");
inline const QString setMcpConfigs = QStringLiteral("agentSetMcpConfigs");
inline const QString getMcpConfigs = QStringLiteral("agentGetMcpConfigs");
inline const QString setProject = QStringLiteral("agentSetProject");
// Reads under a different word than setProject writes: there is no getProject among these names.
inline const QString getProjectUuid = QStringLiteral("agentGetProjectUuid");
// Todo topics and task items.
inline const QString getCurrentTopics = QStringLiteral("agentGetCurrentTopics");
inline const QString getPendingTopics = QStringLiteral("agentGetPendingTopics");
inline const QString getAllTopics = QStringLiteral("agentGetAllTopics");
inline const QString getCompletedTopics = QStringLiteral("agentGetCompletedTopics");
inline const QString getTodoStats = QStringLiteral("agentGetTodoStats");
inline const QString updateTopicContent = QStringLiteral("agentUpdateTopicContent");
inline const QString deleteTopic = QStringLiteral("agentDeleteTopic");
inline const QString updateTopicStatus = QStringLiteral("agentUpdateTopicStatus");
inline const QString reorderTopics = QStringLiteral("agentReorderTopics");
inline const QString clearCompletedTopics = QStringLiteral("agentClearCompletedTopics");
inline const QString getTaskItemsByTopic = QStringLiteral("agentGetTaskItemsByTopic");
inline const QString updateTaskItemStatus = QStringLiteral("agentUpdateTaskItemStatus");
inline const QString updateTaskItemContent = QStringLiteral("agentUpdateTaskItemContent");
inline const QString addTaskItem = QStringLiteral("agentAddTaskItem");
// Differs from deleteTopic in its target, a task item instead of a topic, and each has its own
// request record.
inline const QString deleteTaskItem = QStringLiteral("agentDeleteTaskItem");
inline const QString reorderTaskItems = QStringLiteral("agentReorderTaskItems");
// Specs.
inline const QString getActiveSpecs = QStringLiteral("agentGetActiveSpecs");
inline const QString getCompletedSpecs = QStringLiteral("agentGetCompletedSpecs");
inline const QString getSpecStats = QStringLiteral("agentGetSpecStats");
inline const QString updateSpecStatus = QStringLiteral("agentUpdateSpecStatus");
inline const QString updateSpecContent = QStringLiteral("agentUpdateSpecContent");
inline const QString deleteSpec = QStringLiteral("agentDeleteSpec");
inline const QString clearCompletedSpecs = QStringLiteral("agentClearCompletedSpecs");
inline const QString reorderSpecs = QStringLiteral("agentReorderSpecs");
// The agent's record of its file operations.
inline const QString getFileOperations = QStringLiteral("agentGetFileOperations");
// Narrower sibling of getFileOperations with a record of its own; its row is marked as not sent by
// the proxy.
inline const QString getFileOperationsByMessage = QStringLiteral("agentGetFileOperationsByMessage");
inline const QString clearFileOperations = QStringLiteral("agentClearFileOperations");
// Files on the agent's device.
inline const QString checkPathExists = QStringLiteral("agentCheckPathExists");
inline const QString listDirectory = QStringLiteral("agentListDirectory");
// No record exists for this one; the params map carries the single key path, as for deleteFile.
inline const QString getFileInfo = QStringLiteral("agentGetFileInfo");
inline const QString createDirectory = QStringLiteral("agentCreateDirectory");
inline const QString deleteFile = QStringLiteral("agentDeleteFile");
// Also without a record: the params map carries oldPath and newPath.
inline const QString renameFile = QStringLiteral("agentRenameFile");
inline const QString readFile = QStringLiteral("agentReadFile");
inline const QString writeFile = QStringLiteral("agentWriteFile");
inline const QString downloadFile = QStringLiteral("agentDownloadFile");
inline const QString uploadFile = QStringLiteral("agentUploadFile");
// The last of the methods described by bare keys, here folderPath and skillId.
inline const QString packSkillFolder = QStringLiteral("agentPackSkillFolder");
// Permission and confirm requests.
inline const QString getPendingPermission = QStringLiteral("agentGetPendingPermission");
// Answers what getPendingPermission reports; the confirm pair below is separate, with its own
// names and records.
inline const QString respondPermission = QStringLiteral("agentRespondPermission");
inline const QString getPendingConfirm = QStringLiteral("agentGetPendingConfirm");
inline const QString respondConfirm = QStringLiteral("agentRespondConfirm");

// The one stream method; its chunks travel as rpcStreamChunk messages.
inline const QString readFileStream = QStringLiteral("agentReadFileStream");
} // namespace agent_rpc_method

// The values stand in the order in which the catalogue lists its blocks of rows. fileOperations
// covers the agent's record of what it did, files covers direct access to paths on its device; the
// similar names are easy to mix up when adding a row.
enum class AgentRpcGroup { messages, readStatus, state, configuration, todos, specs, fileOperations, files, permissions };

// One row of the agent method catalogue.
struct AgentRpcMethod
{
    // The full wire name and the key of the lookup, so it must be unique in the table.
    QString name;
    // Sorts the row into a block; the lookup by name does not consult it.
    AgentRpcGroup group;
    // The request record the params map is written from, or the keys where no record exists.
    QString request;
    // The calling side of this system sends it through AgentRpcUtil.
    bool sentByProxy;
};

// The plain agent methods, in catalogue order (the stream method is not among them).
const std::vector<AgentRpcMethod> &agentRpcMethods();
// Returns the row with exactly this name, or null when there is none. The pointer refers into the
// shared table and stays valid as long as the table does.
const AgentRpcMethod *findAgentRpcMethod(const QString &name);

} // namespace agent
