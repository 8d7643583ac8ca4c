#pragma once

#include "app/service/ai/chat_context.h"

#include <QMap>

#include <functional>
#include <memory>

namespace tavrio {

// The process-wide contexts of chat sessions, with the current one observed.
class ContextService final
{
public:
    using Listener = std::shared_ptr<std::function<void(const std::optional<ChatContext> &)>>;
    // Hands a session's context map ({} for none) to the agent of that id;
    // the device layer installs it (DeviceClientAdapter::install).
    using AgentContextSink = std::function<void(const QString &sessionId, const base::Json &context)>;

    static inline const QString kAgentSyncFailed = QStringLiteral("ContextService: 同步上下文到 AgentProxy 失败: ");

    static ContextService &instance();
    static void resetForTesting();

    std::optional<ChatContext> currentContext() const { return getContextForSession(_currentSessionId); }
    std::optional<ChatContext> getContextForSession(const std::optional<QString> &sessionId) const;
    const std::optional<QString> &currentSessionId() const { return _currentSessionId; }

    void setCurrentSessionId(std::optional<QString> sessionId);
    void setContext(const ChatContext &context);
    void setContextForSession(const QString &sessionId, const ChatContext &context);
    void setTaskContext(const QString &taskId, const QString &title,
                        const std::optional<QString> &description = std::nullopt);
    void clearContext();
    void clearContextForSession(const QString &sessionId);

    // The same listener is registered once.
    void addListener(const Listener &listener);
    void removeListener(const Listener &listener);
    void setAgentContextSink(AgentContextSink sink) { _agentSink = std::move(sink); }

private:
    void _notify();
    void _handToAgent(const QString &sessionId, const std::optional<ChatContext> &context);

    QMap<QString, ChatContext> _bySession;
    std::optional<QString> _currentSessionId;
    std::optional<ChatContext> _sessionless;
    QList<Listener> _listeners;
    AgentContextSink _agentSink;
};

} // namespace tavrio
