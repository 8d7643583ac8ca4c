#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/tool/permission_manager.h"

#include "base/async_mutex.h"

#include <QDir>

namespace agent {
namespace {

// Reads need no question inside the project's folder (the process's folder without one).
void followWorkPath(const LlmChatAdapter &adapter, ToolPermissionManager &permissions)
{
    const std::optional<base::Json> &context = adapter.context();
    const auto workPath = context ? base::stringMember(*context, "workPath") : std::nullopt;
    permissions.setWorkingFolder(workPath && !workPath->isEmpty() ? *workPath : QDir::currentPath());
}

} // namespace

QCoro::Task<void> AgentImpl::setProvider(ProviderConfig config)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    // The map carries the API key: it goes to the adapter and the event, never to a log line.
    const base::Json map = config.toMap();
    {
        auto guard = co_await lock->scopedLock();
        if (!self)
            co_return;
        adapter->updateProvider(map, _networkManager());
    }
    if (!self)
        co_return;
    _emitEvent(AgentEventType::configChanged,
               base::Json{{"configType", "provider"}, {"action", "updated"}, {"providerConfig", map}});
}

QCoro::Task<void> AgentImpl::setContext(base::Json context)
{
    _adapter->setContext(context);
    followWorkPath(*_adapter, *_permissionManager);
    _emitEvent(AgentEventType::configChanged,
               base::Json{{"configType", "context"}, {"action", "updated"}, {"contextData", context}});
    co_return;
}

QCoro::Task<void> AgentImpl::clearContext()
{
    _adapter->clearContext();
    followWorkPath(*_adapter, *_permissionManager);
    _emitEvent(AgentEventType::configChanged, base::Json{{"configType", "context"}, {"action", "cleared"}});
    co_return;
}

QCoro::Task<void> AgentImpl::setProject(std::optional<ProjectData> project)
{
    if (project) {
        const base::Json map = project->toMap();
        _adapter->updateProjectContext(map);
        _emitEvent(AgentEventType::configChanged,
                   base::Json{{"configType", "project"}, {"action", "updated"}, {"projectData", map}});
    } else {
        _adapter->removeContextEntries(ProjectData::contextKeys());
        _emitEvent(AgentEventType::configChanged, base::Json{{"configType", "project"}, {"action", "cleared"}});
    }
    followWorkPath(*_adapter, *_permissionManager);
    co_return;
}

std::optional<ProviderConfig> AgentImpl::getProviderConfig() const
{
    const std::optional<base::Json> map = _adapter->getProviderConfig();
    if (!map)
        return std::nullopt;
    return ProviderConfig::fromMap(*map);
}

const std::optional<base::Json> &AgentImpl::getCurrentContext() const
{
    return _adapter->context();
}

std::optional<QString> AgentImpl::getCurrentProjectUuid() const
{
    const std::optional<base::Json> &context = _adapter->context();
    if (!context || !context->is_object())
        return std::nullopt;
    return base::stringMember(*context, "projectUuid");
}

} // namespace agent
