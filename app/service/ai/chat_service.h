#pragma once

#include "app/service/ai/ai_provider_config.h"
#include "app/service/ai/base_ai_provider.h"
#include "app/service/ai/chat_context.h"
#include "app/service/ai/chat_session.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

// The side of the permission gate a stopped turn needs: waiting requests of
// the session are refused so the tool waiting on them can finish.
class ChatPendingRequests
{
public:
    virtual ~ChatPendingRequests() = default;
    virtual void cancelSessionPendingRequests(const QString &sessionId) = 0;
};

// The direct chat path of one space: sessions, turns through a provider, titles.
class ChatService
{
public:
    virtual ~ChatService() = default;

    // The service of the current space ("" when none), made on first use and kept.
    static ChatService &instance();
    static void resetForTesting();

    virtual QCoro::Task<void> setProvider(AIProviderConfig config) = 0;
    // Steps go to the sink; a false answer ends the turn at its next emission.
    // `onTextDelta` hears each piece of reply text as it arrives.
    virtual QCoro::Task<void> streamMessage(QString text, StepSink sink, TextDeltaSink onTextDelta = {}) = 0;
    // Reply text of the session's running turn that arrived after its last
    // step: what shows as it streams, and what a stop keeps.
    virtual QString streamingText(const QString &sessionId) const = 0;
    virtual QCoro::Task<void> generateTitle(std::shared_ptr<ChatSession> session) = 0;
    virtual QCoro::Task<void> stopStreaming() = 0;
    virtual std::optional<ChatContext> currentContext() const = 0;

    virtual QCoro::Task<QList<std::shared_ptr<ChatSession>>> getSessions() = 0;
    virtual QCoro::Task<std::shared_ptr<ChatSession>> getSession(QString sessionId) = 0;
    virtual std::shared_ptr<ChatSession> getSessionSync(const QString &sessionId) const = 0;
    virtual std::shared_ptr<ChatSession> currentSession() const = 0;
    virtual QCoro::Task<std::shared_ptr<ChatSession>> createSession() = 0;
    virtual QCoro::Task<void> setCurrentSession(QString sessionId) = 0;
    virtual QCoro::Task<void> saveSessionHistory(std::shared_ptr<ChatSession> session) = 0;
    virtual QCoro::Task<void> deleteSession(QString sessionId) = 0;

    // Expires when this service goes (a space switch, a reset): a caller that
    // holds the service across a co_await checks it before touching it again.
    std::weak_ptr<bool> aliveToken() const { return _alive; }

protected:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tavrio
