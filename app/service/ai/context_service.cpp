#include "app/service/ai/context_service.h"
#include "base/app_context.h"

#include "base/console.h"
#include "base/error.h"
#include "base/reset_registry.h"

namespace tavrio {

namespace {
std::unique_ptr<ContextService> &holder()
{
    static std::unique_ptr<ContextService> service;
    return service;
}
} // namespace

ContextService &ContextService::instance()
{
    base::AppContext::checkLookup("ContextService");
    if (!holder()) {
        holder() = std::make_unique<ContextService>();
        [[maybe_unused]] static const bool registered = base::registerReset(&ContextService::resetForTesting);
    }
    return *holder();
}

void ContextService::resetForTesting()
{
    holder().reset();
}

std::optional<ChatContext> ContextService::getContextForSession(const std::optional<QString> &sessionId) const
{
    if (sessionId && _bySession.contains(*sessionId))
        return *_bySession.constFind(*sessionId);
    return _sessionless;
}

void ContextService::setCurrentSessionId(std::optional<QString> sessionId)
{
    _currentSessionId = std::move(sessionId);
    _notify();
}

void ContextService::setContext(const ChatContext &context)
{
    if (!_currentSessionId) {
        _sessionless = context;
        _notify();
        return;
    }
    setContextForSession(*_currentSessionId, context);
}

void ContextService::setContextForSession(const QString &sessionId, const ChatContext &context)
{
    _bySession.insert(sessionId, context);
    if (_currentSessionId == sessionId)
        _notify();
    _handToAgent(sessionId, context);
}

void ContextService::setTaskContext(const QString &taskId, const QString &title,
                                    const std::optional<QString> &description)
{
    setContext(ChatContext::task(taskId, title, description));
}

void ContextService::clearContext()
{
    if (!_currentSessionId) {
        _sessionless.reset();
        _notify();
        return;
    }
    clearContextForSession(*_currentSessionId);
}

void ContextService::clearContextForSession(const QString &sessionId)
{
    _bySession.remove(sessionId);
    if (_currentSessionId == sessionId)
        _notify();
    _handToAgent(sessionId, std::nullopt);
}

void ContextService::addListener(const Listener &listener)
{
    if (!_listeners.contains(listener))
        _listeners.append(listener);
}

void ContextService::removeListener(const Listener &listener)
{
    _listeners.removeAll(listener);
}

void ContextService::_notify()
{
    const auto listeners = _listeners;
    for (const Listener &l : listeners) {
        try {
            (*l)(currentContext());
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("ContextService: Listener error: ") + base::errorMessage(e));
        }
    }
}

void ContextService::_handToAgent(const QString &sessionId, const std::optional<ChatContext> &context)
{
    if (!_agentSink)
        return;
    try {
        if (!context || context->type == ChatContextType::none) {
            _agentSink(sessionId, base::Json::object());
            return;
        }
        const auto opt = [](const std::optional<QString> &t) { return t ? base::Json(base::toStd(*t)) : base::Json(); };
        _agentSink(sessionId, base::Json{{"type", base::toStd(chatContextTypeName(context->type))},
                                         {"entityId", opt(context->entityId)},
                                         {"entityTitle", opt(context->entityTitle)},
                                         {"summary", base::toStd(context->summary())},
                                         {"data", context->data}});
    } catch (const std::exception &e) {
        base::printLine(kAgentSyncFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
