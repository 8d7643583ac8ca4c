#include "agent/src/service/sub_agent_executor.h"

#include "agent/src/agent/processor/turn_kind.h"
#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/service/permission_forwarder.h"
#include "agent/src/service/sub_agent_stream_reader.h"
#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/next_signal.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUuid>

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("SubAgentExecutor"));
    return logger;
}

class TimerDeadline final : public InactivityDeadline
{
public:
    explicit TimerDeadline(std::chrono::milliseconds limit)
    {
        _timer.setSingleShot(true);
        _timer.setInterval(limit);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (onExpired)
                onExpired();
        });
    }
    void restart() override { _timer.start(); }
    void stop() override { _timer.stop(); }

private:
    QTimer _timer;
};

// Asks the parent about reading a preloaded file as if the sub-agent called file_read.
class FileReadProbe final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_read"); }
    QString description() const override { return QString(); }
    base::Json inputJsonSchema() const override { return base::Json::object(); }
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_read"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json) override { co_return tool::ToolResult::error(QString()); }
};

// Runs the sub-agent's stream to its end; the adapter and reader stay alive
// until then even when the caller stopped reading on the inactivity limit.
QCoro::Task<void> pump(std::shared_ptr<SubAgentLlmChatAdapter> adapter, std::shared_ptr<SubAgentStreamReader> reader,
                       MessageInput input)
{
    co_await adapter->streamMessage(std::move(input), [reader](const StreamResponse &item) { reader->feed(item); });
    reader->streamClosed();
}

} // namespace

InactivityDeadline::~InactivityDeadline() = default;

SubAgentExecutor::SubAgentExecutor() = default;

SubAgentExecutor::~SubAgentExecutor() = default;

void SubAgentExecutor::cancel()
{
    const QList<std::weak_ptr<SubAgentLlmChatAdapter>> running = *_running;
    for (const std::weak_ptr<SubAgentLlmChatAdapter> &weak : running)
        if (const std::shared_ptr<SubAgentLlmChatAdapter> adapter = weak.lock())
            adapter->stopStreaming();
}

QString SubAgentExecutor::defaultSubAgentPrompt()
{
    return QStringLiteral("你是一个子 Agent，负责完成分配的任务。返回结构化的结果摘要，而非完整对话。\n"
                          "\n"
                          "要求：\n"
                          "- 简洁地总结你的发现和结果\n"
                          "- 列出关键信息和数据\n"
                          "- 如遇到问题，说明原因并建议解决方案\n"
                          "- 不要包含原始工具调用输出，仅总结关键信息");
}

QCoro::Task<QString> SubAgentExecutor::_composeMessage(QString task, std::optional<QStringList> contextFiles,
                                                      std::shared_ptr<ToolPermissionManager> gate)
{
    if (!contextFiles || contextFiles->isEmpty())
        co_return task;
    QString text = QStringLiteral("## Preloaded File Contents\n\n");
    const auto probe = std::make_shared<FileReadProbe>();
    for (const QString &path : *contextFiles) {
        std::optional<QString> content;
        // The file goes to the model, so it needs the same read permission as a file_read call.
        const PermissionDecision decision = co_await gate->checkPermission(probe, base::Json{{"path", path.toStdString()}});
        if (decision == PermissionDecision::deny)
            log().info(QStringLiteral("preloaded file refused by the permission check: ") + path);
        else if (readFileContent)
            content = co_await readFileContent(path);
        if (content)
            text += QStringLiteral("### ") + path + QStringLiteral("\n```\n") + *content + QStringLiteral("\n```\n\n");
        else
            text += QStringLiteral("### ") + path + QStringLiteral(" (file not found or read failed)\n\n");
    }
    text += QStringLiteral("---\n\n");
    co_return text + task;
}

QCoro::Task<SubAgentResult> SubAgentExecutor::execute(QString agentId, QString task, std::optional<QString> systemPrompt,
                                                      QList<std::shared_ptr<AgentTool>> tools,
                                                      std::optional<QStringList> contextFiles)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::optional<AgentRuntimeConfig> config;
    if (resolveConfig)
        config = co_await resolveConfig(agentId);
    if (!config)
        co_return SubAgentResult{false, QString(), {}, stopwatch.elapsed(), QStringLiteral("Agent ") + agentId + QStringLiteral(" not found")};

    auto adapter = std::make_shared<SubAgentLlmChatAdapter>();
    const std::shared_ptr<QList<std::weak_ptr<SubAgentLlmChatAdapter>>> running = _running;
    running->append(adapter);
    const QString sessionId = QStringLiteral("__sub_agent_%1_").arg(base::Clock::current().nowMs())
                              + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    SubAgentResult result;
    bool guarded = true;
    try {
        adapter->initSession(sessionId);
        if (sleeper)
            adapter->setSleeper(sleeper);
        if (!config->providerConfig) {
            result = SubAgentResult{false, QString(), {}, stopwatch.elapsed(),
                                    QStringLiteral("LLM Provider not configured, cannot execute sub-agent")};
        } else {
            SubAgentLlmChatAdapter::CapabilityFactory factory = capabilityFactory;
            if (!factory) {
                if (!_network)
                    _network = std::make_unique<QNetworkAccessManager>();
                QNetworkAccessManager *network = _network.get();
                factory = [network](const ProviderConfig &c) { return LlmChatAdapter::_buildChatCapability(c, network); };
            }
            adapter->updateProvider(*config->providerConfig, factory);

            const QString prompt = systemPrompt.value_or(defaultSubAgentPrompt());
            base::Json context = base::Json::object();
            context["systemPrompt"] = (config->systemPrompt ? *config->systemPrompt + QStringLiteral("\n\n") + prompt : prompt).toStdString();
            if (config->context && config->context->is_object()) {
                for (const auto &[key, value] : config->context->items())
                    context[key] = value;
            }
            adapter->setContext(context);

            auto registry = std::make_shared<ToolRegistry>();
            registry->registerTools(tools);
            adapter->toolRegistry = registry;
            if (commandSessionPool) {
                if (auto bg = std::dynamic_pointer_cast<BgCommandTool>(registry->getTool(QStringLiteral("bg_command"))))
                    bg->pool = commandSessionPool;
            }
            auto forwarder = std::make_shared<PermissionForwarder>(
                permissionConfigProvider ? permissionConfigProvider() : std::nullopt);
            if (permissionScopeProvider)
                forwarder->setScope(permissionScopeProvider());
            forwarder->parentHandler = permissionHandler;
            adapter->permissionManager = forwarder;

            const QString message = co_await _composeMessage(task, contextFiles, forwarder);

            auto counts = std::make_shared<QList<QPair<QString, int>>>();
            adapter->onToolEvent = [counts](const ToolEvent &event) {
                const auto *start = std::get_if<ToolCallStartEvent>(&event);
                if (!start)
                    return;
                for (auto &entry : *counts) {
                    if (entry.first == start->toolName) {
                        ++entry.second;
                        return;
                    }
                }
                counts->append({start->toolName, 1});
            };

            auto reader = std::make_shared<SubAgentStreamReader>();
            std::unique_ptr<InactivityDeadline> deadline =
                deadlineFactory ? deadlineFactory(kInactivityLimit) : std::make_unique<TimerDeadline>(kInactivityLimit);
            InactivityDeadline *watch = deadline.get();
            SubAgentStreamReader *raw = reader.get();
            deadline->onExpired = [raw] { raw->timedOut(); };
            QObject::connect(raw, &SubAgentStreamReader::itemArrived, raw, [watch] { watch->restart(); });
            deadline->restart();
            MessageInput input{message, QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("text")};
            input.metadata = base::Json{{"trigger", base::toStd(*turnTrigger(TurnKind::subAgent))}};
            pump(adapter, reader, std::move(input));
            if (!reader->isEnded())
                co_await base::nextSignal(raw, &SubAgentStreamReader::ended);
            deadline->stop();
            QObject::disconnect(raw, &SubAgentStreamReader::itemArrived, nullptr, nullptr);

            std::optional<QString> error;
            bool failed = false;
            if (reader->isTimedOut()) {
                failed = true;
                error = QStringLiteral("Execution timed out (30 min)");
            } else if (reader->error()) {
                failed = true;
                error = reader->error();
            }
            result.success = !failed && !reader->output().isEmpty();
            result.summary = reader->output();
            result.toolCalls = *counts;
            result.durationMs = stopwatch.elapsed();
            result.error = failed ? std::optional<QString>(error.value_or(QStringLiteral("Unknown error"))) : std::nullopt;
        }
    } catch (...) {
        guarded = false;
        result = SubAgentResult{false, QString(), {}, stopwatch.elapsed(),
                                QStringLiteral("SubAgentExecutor error: ") + RetryUtil::errorText(std::current_exception())};
    }
    Q_UNUSED(guarded);
    running->removeIf([&adapter](const std::weak_ptr<SubAgentLlmChatAdapter> &weak) {
        return weak.expired() || weak.lock() == adapter;
    });
    try {
        adapter->dispose();
    } catch (...) {
        log().debug(QStringLiteral("dispose temporary adapter failed: ") + RetryUtil::errorText(std::current_exception()));
    }
    log().debug(result.toString());
    co_return result;
}

} // namespace agent
