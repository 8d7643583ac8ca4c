#include "agent/src/device/impl/device_rpc_handler.h"

#include "agent/src/device/device_data_sync.h"

#include "agent/src/agent/entity/agent_rpc_requests.h"
#include "agent/src/agent/entity/agent_status.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/impl/message_read_state.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/agent/tool/permission_decision.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/skill_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/src/rpc/rpc_stream.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/skill/folder/skill_folders.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"
#include "agent/src/utils/logger.h"

#include <QDir>
#include <QFileInfo>

namespace agent {

using base::Json;
namespace m = agent_rpc_method;

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("DeviceRpcHandler"));
    return logger;
}

Json listOf(const QList<Json> &items)
{
    Json list = Json::array();
    for (const Json &item : items)
        list.push_back(item);
    return list;
}

Json messagesMap(const QList<AgentMessage> &messages)
{
    Json list = Json::array();
    for (const AgentMessage &message : messages)
        list.push_back(message.toMap());
    return Json{{"messages", std::move(list)}};
}

Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(base::toStd(*text)) : Json(nullptr);
}

const Json success{{"success", true}};

QList<McpServerConfig> configsOf(const QList<Json> &maps)
{
    QList<McpServerConfig> list;
    for (const Json &map : maps)
        list << McpServerConfig::fromMap(map);
    return list;
}

// The MCP servers among skill maps another device sent.
QList<McpServerConfig> mcpConfigsOfSkills(const QList<Json> &skills)
{
    QList<McpServerConfig> list;
    for (const Json &map : skills) {
        if (base::stringMember(map, "skillType").value_or(QStringLiteral("mcp")) != u"mcp")
            continue;
        list << McpServerConfig::parseList(base::stringMember(map, "config"));
    }
    return list;
}

// The folder skills among skill maps another device sent, each with a folder
// path of this device: the sender writes where the files lie on its side,
// as for a copy of a library skill it made there.
QList<Json> withFoldersHere(QList<Json> skills, const QString &skillsDir)
{
    for (Json &map : skills) {
        if (!map.is_object() || base::stringMember(map, "skillType") != u"folder")
            continue;
        if (const auto config = folderConfigHere(skillsDir, base::stringMember(map, "name").value_or(QString()),
                                                 base::stringMember(map, "originName"),
                                                 base::stringMember(map, "config"), true))
            map["config"] = base::toStd(*config);
    }
    return skills;
}

// Every request here comes from another device of the space: the host only
// routes the messages of peers that proved the pairing secret. A stdio server
// such a peer brings in is held until this device's user allows it to run.
QCoro::Task<void> holdStdioFromPeer(AgentImpl &agent, QString employeeId, QList<McpServerConfig> incoming)
{
    if (incoming.isEmpty())
        co_return;
    const QList<McpServerConfig> current = configsOf(co_await agent.getConfiguredMcpConfigs());
    StdioMcpApproval::holdDefinedElsewhere(agent.deviceId(), employeeId, incoming, current);
}

} // namespace

QCoro::Task<void> LocalAgentSource::reloadPermissionConfig(QString, AiEmployeeEntity)
{
    co_return;
}

QCoro::Task<void> LocalAgentSource::prepareRemoteTurn(QString)
{
    co_return;
}

QString LocalAgentSource::streamedReplyOf(const QString &)
{
    return {};
}

DeviceRpcHandler::DeviceRpcHandler(DeviceServices services, LocalAgentSource &agents, QString skillsDir)
    : deviceId(services.deviceId), _services(services), _agents(agents), _skillsDir(std::move(skillsDir))
{
    _fileRoots.addFolder(_skillsDir, QStringLiteral("技能"));
}

DeviceRpcHandler::~DeviceRpcHandler() = default;

QCoro::Task<AgentImpl *> DeviceRpcHandler::_agent(QString employeeId)
{
    AgentImpl *agent = co_await _agents.ensureLocalAgentForRpc(std::move(employeeId));
    if (!agent)
        throw base::Error(QStringLiteral("无法创建员工的 Agent"));
    co_return agent;
}

void DeviceRpcHandler::registerAll(RemoteCallServer &server)
{
    log().debug(QStringLiteral("R_registerAgentMethods"));
    for (auto table : {agentMethods(), fileMethods(), hostMethods()}) {
        for (auto &[name, handler] : table)
            server.registerMethod(name, std::move(handler));
    }
    for (auto &[name, handler] : peerMethods())
        server.registerSenderMethod(name, std::move(handler));
    server.registerStream([this](Json params) { return readFileStream(std::move(params)); });
}

DeviceRpcHandler::MethodTable DeviceRpcHandler::agentMethods()
{
    MethodTable t;
    // Most rows: decode the record, find or start the employee's agent, run one operation.
    auto onAgent =
        [this, &t]<typename Request>(const QString &name, Request *,
                                     std::type_identity_t<std::function<QCoro::Task<Json>(AgentImpl &, Request)>> op) {
        t.emplace_back(name, [this, op](Json params) -> QCoro::Task<Json> {
            Request request = Request::fromMap(params);
            AgentImpl *agent = co_await _agent(request.employeeId);
            co_return co_await op(*agent, std::move(request));
        });
    };
#define TAVRIO_ON_AGENT(name, Request, ...)                                                                            \
    onAgent(name, static_cast<Request *>(nullptr), [this](AgentImpl &a, Request r) -> QCoro::Task<Json> {              \
        Q_UNUSED(this)                                                                                                 \
        __VA_ARGS__                                                                                                    \
    })

    TAVRIO_ON_AGENT(m::sendMessage, SendMessageRequest, {
        MessageInput input = MessageInput::fromMap(r.messageData);
        // The message's id and size only: the person's words stay out of the log.
        log().debug(QStringLiteral("RPC sendMessage 接收到消息: id=") + input.id.value_or(QStringLiteral("null"))
                    + QStringLiteral(", 长度=") + QString::number(input.content.size()));
        QPointer<AgentImpl> agent(&a);
        co_await _agents.prepareRemoteTurn(r.employeeId);
        if (!agent)
            throw base::Error(QStringLiteral("无法创建员工的 Agent"));
        const QString messageId = co_await agent->sendMessage(std::move(input));
        log().debug(QStringLiteral("Agent返回的消息ID: ") + messageId);
        co_return Json{{"messageId", base::toStd(messageId)}};
    });
    // Interrupting an employee whose agent is not running starts nothing.
    t.emplace_back(m::interrupt, [this](Json params) -> QCoro::Task<Json> {
        const auto request = InterruptRequest::fromMap(params);
        if (AgentImpl *agent = _agents.getLocalAgent(request.employeeId))
            co_await agent->interrupt();
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::revokeMessage, RevokeMessageRequest, {
        co_await a.revokeMessage(r.messageId);
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::clearSession, ClearSessionRequest, {
        co_await a.clearCurrentSession();
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::getSessionMessages, GetSessionMessagesRequest, {
        Q_UNUSED(r)
        co_return messagesMap(co_await a.getSessionMessages());
    });
    TAVRIO_ON_AGENT(m::getSessionMessagesByUserCount, GetSessionMessagesByUserCountRequest,
                    { co_return messagesMap(co_await a.getSessionMessagesByUserCount(r.userMessageLimit)); });
    TAVRIO_ON_AGENT(m::getSessionMessagesPaged, GetSessionMessagesPagedRequest,
                    { co_return messagesMap(co_await a.getSessionMessagesPaged(r.offset, r.pageSize)); });
    TAVRIO_ON_AGENT(m::getUnreceivedMessages, GetUnreceivedMessagesRequest, {
        co_return messagesMap(co_await a.readState().getUnreceivedMessages(r.receiverDeviceId, r.offset, r.limit));
    });
    TAVRIO_ON_AGENT(m::markMessagesAsReceived, MarkMessagesAsReceivedRequest, {
        a.readState().markMessagesAsReceived(r.messageReceiveList, r.receiverDeviceId);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::getMessagesAfterSeq, GetMessagesAfterSeqRequest, {
        co_return messagesMap(co_await a.readState().getMessagesAfterSeq(r.employeeId, r.lastSeq, r.limit));
    });
    TAVRIO_ON_AGENT(m::getMaxSeq, GetSessionMessagesRequest, {
        log().debug(QStringLiteral("RPC getMaxSeq"));
        co_return Json{{"maxSeq", co_await a.readState().getMaxSeq(r.employeeId)}};
    });
    TAVRIO_ON_AGENT(m::getMinSeq, GetMinSeqRequest, {
        co_return Json{{"minSeq", co_await a.readState().getMinSeq(r.employeeId)}};
    });

    // Store reads and writes that need no agent.
    t.emplace_back(m::getClearSeq, [this](Json params) -> QCoro::Task<Json> {
        const auto request = GetClearSeqRequest::fromMap(params);
        SyncWatermarkStore store(_services.database);
        const auto seq = co_await store.getClearSeq(request.employeeId, deviceId);
        co_return Json{{"clearSeq", seq ? Json(*seq) : Json(nullptr)}};
    });
    t.emplace_back(m::clearClearSeq, [this](Json params) -> QCoro::Task<Json> {
        const auto request = ClearClearSeqRequest::fromMap(params);
        // Answered before the update ends; the caller does not wait on it.
        [](DatabaseManager *database, QString device, QString employee) -> QCoro::Task<void> {
            try {
                co_await SyncWatermarkStore(*database).clearClearSeq(employee, device);
            } catch (const std::exception &e) {
                log().warn(QStringLiteral("clearClearSeq failed: ") + base::errorMessage(e));
            }
        }(&_services.database, deviceId, request.employeeId);
        co_return success;
    });
    t.emplace_back(m::getSessionSummary, [this](Json params) -> QCoro::Task<Json> {
        const auto request = GetSessionSummaryRequest::fromMap(params);
        SessionSummaryStore store(_services.database);
        const auto summary = co_await store.getSummary(request.employeeId, deviceId);
        co_return summary ? summary->toMap() : Json::object();
    });

    TAVRIO_ON_AGENT(m::markMessagesAsRead, MarkMessagesAsReadRequest, {
        co_await a.readState().markMessagesAsRead(r.readerDeviceId, r.employeeId, r.messageIds);
        co_return success;
    });
    onAgent(m::markAllMessagesAsRead, static_cast<MarkAllMessagesAsReadRequest *>(nullptr),
            [this](AgentImpl &a, MarkAllMessagesAsReadRequest r) -> QCoro::Task<Json> {
                co_await a.readState().markMessagesAsRead(r.readerDeviceId, r.employeeId);
                // This device's store holds the reader's rows under the reader's device id.
                [](MessageStoreServiceImpl *store, QString device, QString employee) -> QCoro::Task<void> {
                    try {
                        co_await store->markAsReadInDb(device, employee);
                    } catch (const std::exception &e) {
                        log().warn(QStringLiteral("markAsReadInDb failed: ") + base::errorMessage(e));
                    }
                }(&_services.messages, r.fromDeviceId.value_or(deviceId), r.employeeId);
                co_return success;
            });
    onAgent(m::markMessagesAsReadBySeq, static_cast<MarkMessagesAsReadBySeqRequest *>(nullptr),
            [this](AgentImpl &a, MarkMessagesAsReadBySeqRequest r) -> QCoro::Task<Json> {
                co_await a.readState().markMessagesAsReadBySeq(r.employeeId, r.readSeq, r.readerDeviceId);
                [](MessageStoreServiceImpl *store, QString device, QString employee, qint64 seq) -> QCoro::Task<void> {
                    try {
                        co_await store->markAsReadBySeqInDb(device, employee, seq);
                    } catch (const std::exception &e) {
                        log().warn(QStringLiteral("markAsReadBySeqInDb failed: ") + base::errorMessage(e));
                    }
                }(&_services.messages, deviceId, r.employeeId, r.readSeq);
                co_return success;
            });
    TAVRIO_ON_AGENT(m::getMessagesReadStatus, GetMessagesReadStatusRequest,
                    { co_return (co_await a.readState().getMessagesReadStatus(r.deviceId, r.employeeId)).toMap(); });

    TAVRIO_ON_AGENT(m::getState, GetStateRequest, {
        Json state = a.getStateSnapshot().toMap();
        // A device that joins while the reply runs shows it from its start.
        if (const QString streamed = _agents.streamedReplyOf(r.employeeId); !streamed.isEmpty())
            state["streamedReply"] = base::toStd(streamed);
        co_return state;
    });
    TAVRIO_ON_AGENT(m::getTokenUsage, GetTokenUsageRequest, {
        Q_UNUSED(r)
        co_return Json{{"sessionUsage", (co_await a.getSessionTokenUsageAsync()).toMap()}};
    });
    TAVRIO_ON_AGENT(m::getCallingToolIds, GetCallingToolIdsRequest, {
        Q_UNUSED(r)
        Json ids = Json::array();
        for (const QString &id : a.getCallingToolIds())
            ids.push_back(base::toStd(id));
        co_return Json{{"callingToolIds", std::move(ids)}};
    });
    TAVRIO_ON_AGENT(m::getRegisteredTools, GetRegisteredToolsRequest, {
        Q_UNUSED(r)
        Json tools = a.getRegisteredTools();
        co_return Json{{"tools", tools.is_array() ? std::move(tools) : Json::array()}};
    });
    TAVRIO_ON_AGENT(m::getOrCreate, GetOrCreateAgentRequest, {
        co_return Json{{"employeeId", base::toStd(r.employeeId)}, {"status", base::toStd(agentStatusName(a.status()))}};
    });
    // A ping never starts an agent.
    t.emplace_back(m::ping, [this](Json params) -> QCoro::Task<Json> {
        const auto request = PingRequest::fromMap(params);
        if (request.employeeId && !request.employeeId->isEmpty()) {
            const AgentImpl *agent = _agents.getLocalAgent(*request.employeeId);
            co_return Json{{"alive", agent && agent->status() != AgentStatus::disposed},
                           {"employeeId", base::toStd(*request.employeeId)}};
        }
        co_return Json{{"alive", true}, {"agentCount", _agents.localAgentCount()}, {"deviceId", base::toStd(deviceId)}};
    });

    TAVRIO_ON_AGENT(m::setContext, SetContextRequest, {
        co_await a.setContext(r.contextData);
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::getContext, GetContextRequest, {
        Q_UNUSED(r)
        const auto &context = a.getCurrentContext();
        co_return Json{{"context", context ? *context : Json(nullptr)}};
    });
    TAVRIO_ON_AGENT(m::clearContext, ClearContextRequest, {
        Q_UNUSED(r)
        co_await a.clearContext();
        co_return Json::object();
    });
    onAgent(m::setProvider, static_cast<SetProviderRequest *>(nullptr),
            [this](AgentImpl &a, SetProviderRequest r) -> QCoro::Task<Json> {
                const ProviderConfig config = ProviderConfig::fromMap(r.providerConfig);
                co_await a.setProvider(config);
                auto &employees = _services.employees;
                auto record = co_await employees.getEmployee(r.employeeId);
                if (record) {
                    std::optional<QString> modelConfig;
                    if (config.options.reasoningEffort)
                        modelConfig = base::fromStd(
                            Json{{"reasoningEffort", base::toStd(*config.options.reasoningEffort)}}.dump());
                    const QString provider = llmProviderName(config.provider);
                    AiEmployeeEntity next = *record;
                    auto set = [](std::optional<QString> &field, const std::optional<QString> &value) {
                        if (value)
                            field = value;
                    };
                    set(next.provider, provider);
                    set(next.model, config.model);
                    set(next.apiKey, config.apiKey);
                    set(next.apiBaseUrl, config.baseUrl);
                    set(next.modelConfig, modelConfig);
                    if (next.provider != record->provider || next.model != record->model
                        || next.apiKey != record->apiKey || next.apiBaseUrl != record->apiBaseUrl
                        || next.modelConfig != record->modelConfig) {
                        co_await employees.updateEmployee(next);
                        log().info(QStringLiteral("methodSetProvider: Employee provider synced: provider=") + provider
                                   + QStringLiteral(", model=") + config.model);
                    }
                }
                if (_dataSync)
                    co_await _dataSync->broadcastEmployeeToAllDevices(r.employeeId);
                co_return Json::object();
            });
    TAVRIO_ON_AGENT(m::getProvider, GetProviderRequest, {
        Q_UNUSED(r)
        const auto config = a.getProviderConfig();
        co_return Json{{"providerConfig", config ? config->toMap() : Json(nullptr)}};
    });
    t.emplace_back(m::getSkills, [this](Json params) -> QCoro::Task<Json> {
        const auto request = AgentGetSkillsRequest::fromMap(params);
        SkillStore store(_services.database);
        Json skills = Json::array();
        for (const AiEmployeeSkillEntity &skill : co_await store.findByEmployee(request.employeeId)) {
            Json map = skill.toMap();
            if (skill.skillType == u"folder")
                map["resolvedPath"] = base::toStd(
                    QDir::cleanPath(QFileInfo(QDir(_skillsDir).filePath(skill.name)).absoluteFilePath()));
            skills.push_back(std::move(map));
        }
        co_return Json{{"skills", std::move(skills)}};
    });
    TAVRIO_ON_AGENT(m::setSkills, SetSkillsRequest, {
        QList<Json> skills = withFoldersHere(std::move(r.skills), _skillsDir);
        co_await holdStdioFromPeer(a, r.employeeId, mcpConfigsOfSkills(skills));
        co_await a.setSkills(std::move(skills));
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::setMcpConfigs, SetMcpConfigsRequest, {
        co_await holdStdioFromPeer(a, r.employeeId, configsOf(r.mcpConfigs));
        co_await a.setMcpConfigs(std::move(r.mcpConfigs));
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::getMcpConfigs, GetMcpConfigsRequest, {
        Q_UNUSED(r)
        Json configs = Json::array();
        for (const Json &config : co_await a.getConfiguredMcpConfigs())
            configs.push_back(config);
        co_return Json{{"mcpConfigs", std::move(configs)}};
    });
    onAgent(m::setProject, static_cast<SetProjectRequest *>(nullptr),
            [this](AgentImpl &a, SetProjectRequest r) -> QCoro::Task<Json> {
                log().debug(QStringLiteral("agentSetProject RPC: employeeId=") + r.employeeId
                            + QStringLiteral(", projectData=")
                            + base::fromStd(r.projectData ? r.projectData->dump() : std::string("null")));
                std::optional<ProjectData> project;
                if (r.projectData && !r.projectData->is_null())
                    project = ProjectData::fromMap(*r.projectData);
                co_await a.setProject(project);
                auto &employees = _services.employees;
                auto record = co_await employees.getEmployee(r.employeeId);
                const ProjectData none;
                const ProjectData &p = project ? *project : none;
                if (record
                    && (record->projectUuid != p.projectUuid || record->projectName != p.projectName
                        || record->projectContext != p.projectContext || record->workPath != p.workPath)) {
                    AiEmployeeEntity next = *record;
                    next.projectUuid = p.projectUuid;
                    next.projectName = p.projectName;
                    next.projectContext = p.projectContext;
                    next.workPath = p.workPath;
                    co_await employees.updateEmployee(next);
                    log().info(QStringLiteral("agentSetProject: Employee project synced: uuid=")
                               + record->projectUuid.value_or(QStringLiteral("null")) + QStringLiteral(" -> ")
                               + p.projectUuid.value_or(QStringLiteral("null")) + QStringLiteral(", name=")
                               + p.projectName.value_or(QStringLiteral("null")));
                }
                if (_dataSync)
                    co_await _dataSync->broadcastEmployeeToAllDevices(r.employeeId);
                co_return Json::object();
            });
    onAgent(m::getProjectUuid, static_cast<GetProjectUuidRequest *>(nullptr),
            [this](AgentImpl &a, GetProjectUuidRequest r) -> QCoro::Task<Json> {
                auto uuid = a.getCurrentProjectUuid();
                if (!uuid) {
                    if (auto record = co_await _services.employees.getEmployee(r.employeeId))
                        uuid = record->projectUuid;
                }
                co_return Json{{"projectUuid", optionalText(uuid)}};
            });

    TAVRIO_ON_AGENT(m::getCurrentTopics, GetCurrentTopicsRequest, {
        Q_UNUSED(r)
        co_return Json{{"topics", listOf(co_await a.getCurrentTopics())}};
    });
    TAVRIO_ON_AGENT(m::getPendingTopics, GetPendingTopicsRequest, {
        Q_UNUSED(r)
        co_return Json{{"topics", listOf(co_await a.getPendingTopics())}};
    });
    TAVRIO_ON_AGENT(m::getAllTopics, GetAllTopicsRequest, {
        Q_UNUSED(r)
        co_return Json{{"topics", listOf(co_await a.getAllTopics())}};
    });
    TAVRIO_ON_AGENT(m::getCompletedTopics, GetCompletedTopicsRequest, {
        co_return Json{{"topics", listOf(co_await a.getCompletedTopics(r.limit))}};
    });
    TAVRIO_ON_AGENT(m::getTodoStats, GetTodoStatsRequest, {
        Q_UNUSED(r)
        co_return co_await a.getTodoStats();
    });
    TAVRIO_ON_AGENT(m::updateTopicContent, UpdateTopicContentRequest, {
        co_await a.updateTopicContent(r.topicId, r.title, r.description);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::deleteTopic, DeleteTopicRequest, {
        co_await a.deleteTopic(r.topicId);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::updateTopicStatus, UpdateTopicStatusRequest, {
        co_await a.updateTopicStatus(r.topicId, r.status);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::reorderTopics, ReorderTopicsRequest, {
        co_await a.reorderTopics(r.topicIds);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::clearCompletedTopics, ClearCompletedTopicsRequest, {
        Q_UNUSED(r)
        co_await a.clearCompletedTopics();
        co_return success;
    });
    TAVRIO_ON_AGENT(m::getTaskItemsByTopic, GetTaskItemsByTopicRequest, {
        co_return Json{{"tasks", listOf(co_await a.getTaskItemsByTopic(r.topicId))}};
    });
    TAVRIO_ON_AGENT(m::updateTaskItemStatus, UpdateTaskItemStatusRequest, {
        co_await a.updateTaskItemStatus(r.taskId, r.status);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::updateTaskItemContent, UpdateTaskItemContentRequest, {
        co_await a.updateTaskItemContent(r.taskId, r.title, r.content);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::addTaskItem, AddTaskItemRequest, {
        co_return Json{{"task", co_await a.addTaskItem(r.topicId, r.title, r.content)}};
    });
    TAVRIO_ON_AGENT(m::deleteTaskItem, DeleteTaskItemRequest, {
        co_await a.deleteTaskItem(r.taskId);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::reorderTaskItems, ReorderTaskItemsRequest, {
        co_await a.reorderTaskItems(r.taskItemIds);
        co_return success;
    });

    TAVRIO_ON_AGENT(m::getActiveSpecs, GetActiveSpecsRequest, {
        Q_UNUSED(r)
        co_return Json{{"specs", listOf(co_await a.getActiveSpecs())}};
    });
    TAVRIO_ON_AGENT(m::getCompletedSpecs, GetCompletedSpecsRequest, {
        co_return Json{{"specs", listOf(co_await a.getCompletedSpecs(r.limit))}};
    });
    TAVRIO_ON_AGENT(m::getSpecStats, GetSpecStatsRequest, {
        Q_UNUSED(r)
        co_return co_await a.getSpecStats();
    });
    TAVRIO_ON_AGENT(m::updateSpecStatus, UpdateSpecStatusRequest, {
        co_await a.updateSpecStatus(r.specId, r.status);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::updateSpecContent, UpdateSpecContentRequest, {
        co_await a.updateSpecContent(r.specId, r.content);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::deleteSpec, DeleteSpecRequest, {
        co_await a.deleteSpec(r.specId);
        co_return success;
    });
    TAVRIO_ON_AGENT(m::clearCompletedSpecs, ClearCompletedSpecsRequest, {
        Q_UNUSED(r)
        co_await a.clearCompletedSpecs();
        co_return success;
    });
    TAVRIO_ON_AGENT(m::reorderSpecs, ReorderSpecsRequest, {
        co_await a.reorderSpecs(r.specIds);
        co_return success;
    });

    TAVRIO_ON_AGENT(m::getFileOperations, GetFileOperationsRequest, {
        co_return Json{{"operations", listOf(co_await a.getFileOperations(r.limit, r.offset))}};
    });
    TAVRIO_ON_AGENT(m::getFileOperationsByMessage, GetFileOperationsByMessageRequest, {
        co_return Json{{"operations", listOf(co_await a.getFileOperationsByMessage(r.messageId))}};
    });
    TAVRIO_ON_AGENT(m::clearFileOperations, ClearFileOperationsRequest, {
        Q_UNUSED(r)
        co_await a.clearFileOperations();
        co_return success;
    });

    TAVRIO_ON_AGENT(m::getPendingPermission, GetPendingPermissionRequest, {
        Q_UNUSED(r)
        const auto request = a.getPendingPermissionRequest();
        co_return Json{{"request", request ? request->toMap() : Json(nullptr)}};
    });
    TAVRIO_ON_AGENT(m::respondPermission, RespondPermissionRequest, {
        co_await a.respondToPermission(r.requestId, PermissionDecisions::fromString(r.decision),
                                       PermissionApprovalScopes::fromString(r.scope.value_or(QString())),
                                       r.customPattern);
        co_return Json::object();
    });
    TAVRIO_ON_AGENT(m::getPendingConfirm, GetPendingConfirmRequest, {
        Q_UNUSED(r)
        const auto request = a.getPendingConfirmRequest();
        co_return Json{{"request", request ? request->toMap() : Json(nullptr)}};
    });
    TAVRIO_ON_AGENT(m::respondConfirm, RespondConfirmRequest, {
        co_await a.respondToConfirm(r.requestId, r.selectedOption);
        co_return Json::object();
    });
#undef TAVRIO_ON_AGENT
    return t;
}

} // namespace agent
