#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/tool/builtin/file_text.h"
#include "agent/src/agent/tool/builtin/project_list_tool.h"
#include "agent/src/agent/tool/builtin/query_conversation_history_tool.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/builtin/spawn_sub_agent_tool.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/service/project_manager.h"
#include "agent/src/service/sub_agent_executor.h"

#include "base/background.h"

#include <stdexcept>

namespace agent {

namespace {

template <typename Tool>
std::shared_ptr<Tool> registeredTool(const ToolRegistry &registry, const QString &name)
{
    return std::dynamic_pointer_cast<Tool>(registry.getTool(name));
}

template <typename Entity>
QList<base::Json> mapsOf(const QList<Entity> &entities)
{
    QList<base::Json> maps;
    for (const Entity &entity : entities)
        maps << entity.toMap();
    return maps;
}

QCoro::Task<std::optional<QString>> readUtf8File(QString path)
{
    // A preloaded file goes to the model unasked: as much of it as one read answers.
    co_return co_await base::runInBackground([path] { return FileText::readStart(path, kToolReadMaxBytes); });
}

} // namespace

void AgentImpl::_injectProjectListCallbacks()
{
    const auto tool = registeredTool<ProjectListTool>(*_toolRegistry, QStringLiteral("project_list"));
    if (!tool) {
        _log.warn(QStringLiteral("ProjectListTool not found in registry for injection. Available tools: ")
                  + _registeredToolNames());
        return;
    }
    QPointer<AgentImpl> self(this);
    const QString deviceId = _deviceId;
    tool->getCurrentProjectUuid = [self]() -> std::optional<QString> {
        return self ? self->getCurrentProjectUuid() : std::nullopt;
    };
    tool->listProjects = [deviceId]() -> QCoro::Task<QList<base::Json>> {
        co_return mapsOf(co_await ProjectManagerImpl::getInstance(deviceId).getAllProjects());
    };
    tool->searchProjects = [deviceId](QString keyword) -> QCoro::Task<QList<base::Json>> {
        co_return mapsOf(co_await ProjectManagerImpl::getInstance(deviceId).searchProjects(std::move(keyword)));
    };
    tool->getProject = [deviceId](QString uuid) -> QCoro::Task<std::optional<base::Json>> {
        const auto project = co_await ProjectManagerImpl::getInstance(deviceId).getProject(std::move(uuid));
        co_return project ? std::optional<base::Json>(project->toMap()) : std::nullopt;
    };
    _log.info(QStringLiteral("ProjectListTool injected (ProjectManager callbacks) for ") + _employeeId);
}

void AgentImpl::_injectQueryConversationHistoryCallbacks()
{
    const auto tool =
        registeredTool<QueryConversationHistoryTool>(*_toolRegistry, QStringLiteral("query_conversation_history"));
    if (!tool) {
        _log.warn(QStringLiteral("QueryConversationHistoryTool not found in registry for injection."));
        return;
    }
    tool->employeeId = _employeeId;
    // Weak: the adapter holds the registry that holds this tool.
    const std::weak_ptr<LlmChatAdapter> weakAdapter = _adapter;
    tool->queryHistory = [weakAdapter](QueryConversationHistoryTool::Query query) -> QCoro::Task<base::Json> {
        const std::shared_ptr<LlmChatAdapter> adapter = weakAdapter.lock();
        if (!adapter)
            throw std::runtime_error("agent disposed");
        co_return QueryConversationHistoryTool::querySession(adapter->sessionMemory().session(query.employeeId), query);
    };
    _log.info(QStringLiteral("QueryConversationHistoryTool injected for ") + _employeeId);
}

void AgentImpl::_injectSpawnSubAgentCallbacks()
{
    const auto tool = registeredTool<SpawnSubAgentTool>(*_toolRegistry, QStringLiteral("spawn_sub_agent"));
    if (!tool) {
        _log.warn(QStringLiteral("SpawnSubAgentTool not found in registry for injection. Available tools: ")
                  + _registeredToolNames());
        return;
    }
    // Weak: the registry holds this tool.
    const std::weak_ptr<ToolRegistry> weakRegistry = _toolRegistry;
    tool->getAvailableTools = [weakRegistry]() {
        const std::shared_ptr<ToolRegistry> registry = weakRegistry.lock();
        return registry ? registry->tools() : decltype(registry->tools()){};
    };
    QPointer<AgentImpl> self(this);
    auto executor = std::make_shared<SubAgentExecutor>();
    executor->resolveConfig = [self](QString) -> QCoro::Task<std::optional<AgentRuntimeConfig>> {
        if (!self)
            co_return std::nullopt;
        co_return self->_buildAgentRuntimeConfig();
    };
    const std::shared_ptr<ToolPermissionManager> permissions = _permissionManager;
    executor->permissionHandler = [permissions](AgentPermissionRequest request) -> QCoro::Task<PermissionDecision> {
        if (!permissions->permissionRequestHandler)
            co_return PermissionDecision::deny;
        co_return co_await permissions->permissionRequestHandler(std::move(request));
    };
    executor->permissionConfigProvider = [permissions]() { return permissions->config(); };
    executor->permissionScopeProvider = [permissions]() { return permissions->scope(); };
    executor->readFileContent = readUtf8File;
    tool->readFileContent = readUtf8File;
    tool->executor = std::move(executor);
    tool->employeeId = _employeeId;
    _log.info(QStringLiteral("SpawnSubAgentTool fully injected (executor + registry) for ") + _employeeId);
}

AgentRuntimeConfig AgentImpl::_buildAgentRuntimeConfig() const
{
    AgentRuntimeConfig config;
    config.providerConfig = _adapter->getProviderConfig();
    const std::optional<base::Json> &context = _adapter->context();
    if (!context || !context->is_object())
        return config;
    if (context->contains("systemPrompt") && (*context)["systemPrompt"].is_string())
        config.systemPrompt = QString::fromStdString((*context)["systemPrompt"].get<std::string>());
    base::Json project = base::Json::object();
    for (const char *key : {"projectUuid", "projectName", "projectContext", "workPath", "additionalInfo", "metadata"})
        if (context->contains(key) && !(*context)[key].is_null())
            project[key] = (*context)[key];
    if (!project.empty())
        config.context = std::move(project);
    return config;
}

} // namespace agent
