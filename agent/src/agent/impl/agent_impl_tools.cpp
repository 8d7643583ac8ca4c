#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"
#include "agent/src/agent/tool/builtin/confirm_tool.h"
#include "agent/src/agent/tool/builtin/send_file_message_tool.h"
#include "agent/src/agent/tool/builtin/spawn_sub_agent_tool.h"
#include "agent/src/agent/tool/builtin/spec_manage_tool.h"
#include "agent/src/agent/tool/builtin/todo_manage_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/sub_agent_executor.h"

#include "base/error.h"

namespace agent {

namespace {

template <typename Tool>
std::shared_ptr<Tool> registeredTool(const ToolRegistry &registry, const QString &name)
{
    return std::dynamic_pointer_cast<Tool>(registry.getTool(name));
}

} // namespace

QString AgentImpl::_registeredToolNames() const
{
    return _toolRegistry->toolNames().join(QStringLiteral(", "));
}

void AgentImpl::_injectTodoManageCallbacks()
{
    const auto tool = registeredTool<TodoManageTool>(*_toolRegistry, QStringLiteral("todo_manage"));
    if (!tool)
        return;
    auto store = std::make_shared<TodoStore>(DatabaseManager::getInstance(_deviceId));
    tool->employeeId = _employeeId;
    tool->getCurrentTopics = [store](QString employeeId) { return store->findCurrentTopics(std::move(employeeId)); };
    tool->getPendingTopics = [store](QString employeeId) { return store->findPendingTopics(std::move(employeeId)); };
    tool->getCompletedTopics = [store](QString employeeId, int limit) {
        return store->findCompletedTopics(std::move(employeeId), limit);
    };
    tool->saveTopic = [store](TodoTopicEntity topic) { return store->saveTopic(std::move(topic)); };
    tool->updateTopicContent = [store](QString id, std::optional<QString> title, std::optional<QString> description) {
        return store->updateTopicContent(std::move(id), std::move(title), std::move(description));
    };
    tool->deleteTopic = [store](QString id) -> QCoro::Task<void> {
        // The items go first so no live item is left under a deleted topic.
        for (const TodoTaskItemEntity &item : co_await store->findTaskItemsByTopic(id))
            co_await store->softDeleteTaskItem(item.id);
        co_await store->softDeleteTopic(id);
    };
    tool->deleteCompletedTopics = [store](QString employeeId) { return store->deleteCompletedTopics(std::move(employeeId)); };
    tool->getTaskItemsByTopic = [store](QString topicId) -> QCoro::Task<std::optional<TodoManageTool::Items>> {
        co_return co_await store->findTaskItemsByTopic(std::move(topicId));
    };
    tool->saveTaskItem = [store](TodoTaskItemEntity item) { return store->saveTaskItem(std::move(item)); };
    tool->updateTaskItemContent = [store](QString id, std::optional<QString> title, std::optional<QString> content) {
        return store->updateTaskItemContent(std::move(id), std::move(content), std::move(title));
    };
    tool->updateTaskItemStatus = [store](QString id, QString status) -> QCoro::Task<void> {
        co_await store->updateTaskItemStatus(id, std::move(status));
        if (const auto item = co_await store->findTaskItemById(id))
            co_await store->recalculateTopicStatus(item->topicId);
    };
    tool->deleteTaskItem = [store](QString id) -> QCoro::Task<void> {
        const auto item = co_await store->findTaskItemById(id);
        co_await store->softDeleteTaskItem(id);
        if (item)
            co_await store->recalculateTopicStatus(item->topicId);
    };
    tool->recalculateTopicStatus = [store](QString topicId) { return store->recalculateTopicStatus(std::move(topicId)); };
    tool->findTopic = [store](QString id) { return store->findTopicByIdIncludingDeleted(std::move(id)); };
    tool->findTaskItem = [store](QString id) { return store->findTaskItemByIdIncludingDeleted(std::move(id)); };
    QPointer<AgentImpl> self(this);
    tool->emitEvent = [self](QString kind, base::Json data) {
        if (!self)
            return;
        const AgentEventType type = kind == QLatin1String("todoTaskItemChanged") ? AgentEventType::todoTaskItemChanged
                                                                                 : AgentEventType::todoTopicChanged;
        self->_emitEvent(type, std::move(data));
    };
}

void AgentImpl::_injectSpecManageCallbacks()
{
    const auto tool = registeredTool<SpecManageTool>(*_toolRegistry, QStringLiteral("spec_manage"));
    if (!tool)
        return;
    auto store = std::make_shared<SpecStore>(DatabaseManager::getInstance(_deviceId));
    tool->employeeId = _employeeId;
    tool->getActiveSpecs = [store](QString employeeId) { return store->findActiveByEmployee(std::move(employeeId)); };
    tool->getCompletedSpecs = [store](QString employeeId, int limit) {
        return store->findCompletedByEmployee(std::move(employeeId), limit);
    };
    tool->saveSpec = [store](SpecItemEntity item) { return store->save(std::move(item)); };
    tool->updateSpecStatus = [store](QString id, QString status) {
        return store->updateStatus(std::move(id), std::move(status));
    };
    tool->updateSpecContent = [store](QString id, std::optional<QString> title, std::optional<QString> content) {
        return store->updateContent(std::move(id), std::move(content), std::move(title));
    };
    tool->deleteSpec = [store](QString id) { return store->softDelete(std::move(id)); };
    tool->clearCompletedSpecs = [store](QString employeeId) {
        return store->deleteCompletedByEmployee(std::move(employeeId));
    };
    QPointer<AgentImpl> self(this);
    tool->emitEvent = [self](QString, base::Json data) {
        if (self)
            self->_emitEvent(AgentEventType::specChanged, std::move(data));
    };
}

void AgentImpl::_injectBgCommandCallbacks()
{
    const auto tool = registeredTool<BgCommandTool>(*_toolRegistry, QStringLiteral("bg_command"));
    if (!tool) {
        _log.warn(QStringLiteral("BgCommandTool not found in registry for injection. Available tools: ")
                  + _registeredToolNames());
        return;
    }
    tool->pool = _commandSessionPool;
    // Weak: the adapter holds the registry that holds this tool.
    const std::weak_ptr<LlmChatAdapter> weakAdapter = _adapter;
    const Logger log = _log;
    tool->monitorLlm = [weakAdapter, log](QString prompt) -> QCoro::Task<std::optional<QString>> {
        const std::shared_ptr<LlmChatAdapter> adapter = weakAdapter.lock();
        if (!adapter)
            co_return std::nullopt;
        try {
            co_return co_await adapter->invokeOnce(std::move(prompt));
        } catch (const std::exception &error) {
            log.warn(QStringLiteral("BgCommand monitor LLM call failed: ") + QString::fromUtf8(error.what()));
        }
        co_return std::nullopt;
    };
    // A sub-agent's background commands share this pool and its session limit.
    if (const auto spawn = registeredTool<SpawnSubAgentTool>(*_toolRegistry, QStringLiteral("spawn_sub_agent"));
        spawn && spawn->executor)
        spawn->executor->commandSessionPool = _commandSessionPool;
    _log.info(QStringLiteral("BgCommandTool injected (pool + monitor LLM) for ") + _employeeId);
}

void AgentImpl::_injectConfirmToolCallbacks()
{
    const auto tool = registeredTool<ConfirmTool>(*_toolRegistry, QStringLiteral("confirm"));
    if (!tool) {
        _log.warn(QStringLiteral("ConfirmTool not found in registry for injection. Available tools: ")
                  + _registeredToolNames());
        return;
    }
    QPointer<AgentImpl> self(this);
    tool->onConfirmRequest = [self](AgentConfirmRequest request) -> QCoro::Task<QString> {
        if (!self)
            throw base::Error(QStringLiteral("Agent disposed"));
        co_return co_await self->onConfirmRequest(std::move(request));
    };
    _log.info(QStringLiteral("ConfirmTool injected (onConfirmRequest callback) for ") + _employeeId);
}

void AgentImpl::_injectSendFileMessageCallbacks()
{
    const auto tool = registeredTool<SendFileMessageTool>(*_toolRegistry, QStringLiteral("send_file_message"));
    if (!tool) {
        _log.warn(QStringLiteral("SendFileMessageTool not found in registry for injection. Available tools: ")
                  + _registeredToolNames());
        return;
    }
    QPointer<AgentImpl> self(this);
    tool->sendFileMessage = [self](QString filePath, std::optional<QString> mimeType) -> QCoro::Task<QString> {
        if (!self)
            throw base::Error(QStringLiteral("Agent disposed"));
        co_return co_await self->_sendFileMessage(std::move(filePath), std::move(mimeType));
    };
    _log.info(QStringLiteral("SendFileMessageTool injected for ") + _employeeId);
}

QCoro::Task<QString> AgentImpl::_sendFileMessage(QString filePath, std::optional<QString> mimeType)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    const QString employeeId = _employeeId;
    const QString deviceId = _deviceId;
    // Hashed in blocks in the background: a large file is never held in memory whole.
    const ChatMessage file = co_await SendFileMessageTool::buildFileMessage(filePath, std::move(mimeType), employeeId, deviceId);
    adapter->sessionMemory().addMessage(employeeId, deviceId, file);
    co_await adapter->sessionMemory().waitForPendingWrites();
    if (self && self->_status != AgentStatus::disposed) {
        base::Json extra{{"role", "assistant"}, {"type", "file"}};
        extra["content"] = file.content ? base::Json(base::toStd(*file.content)) : base::Json();
        extra["metadata"] = file.metadata ? *file.metadata : base::Json::object();
        self->_broadcastMessageStatusChange(extra, file.id, AgentMessageStatus::completed);
    }
    co_return file.id;
}

} // namespace agent
