#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/employee_chat/message_grouper.h"

#include "base/clock.h"

namespace tavrio {

void ChatControllerBase::_onStreamDelta(const QString &text)
{
    if (text.isEmpty() || _disposed)
        return;
    if (!_liveReply || _liveReply->closed) {
        // A new round; what the last one streamed is in the store by now, or soon.
        ChatMessage message(newChatId(QStringLiteral("stream_")), ChatMessageRole::assistant, ChatMessageType::text,
                            QString(), QDateTime::fromMSecsSinceEpoch(base::Clock::current().nowMs()));
        message.isStreaming = true;
        _liveReply = LiveReply{std::move(message), false};
    }
    ChatMessage &m = _liveReply->message;
    // Each grows on its own: sharing one text, every piece would copy the whole reply.
    m.streamingContent += text;
    m.content += text;
    ++_liveRevision;
    // At once: the view makes one rebuild of all the updates of a turn of the loop.
    updateView();
}

void ChatControllerBase::_resumeLiveReply(const QString &streamedSoFar)
{
    if (streamedSoFar.isEmpty() || _disposed)
        return;
    if (_liveReply && !_liveReply->closed && _liveReply->message.streamingContent == streamedSoFar)
        return;
    ChatMessage message = _liveReply ? _liveReply->message
                                     : ChatMessage(newChatId(QStringLiteral("stream_")), ChatMessageRole::assistant,
                                                   ChatMessageType::text, QString(),
                                                   QDateTime::fromMSecsSinceEpoch(base::Clock::current().nowMs()));
    message.isStreaming = true;
    message.streamingContent = streamedSoFar;
    message.content = streamedSoFar;
    _liveReply = LiveReply{std::move(message), false};
    ++_liveRevision;
    scheduleUpdateView();
}

void ChatControllerBase::_closeLiveReply()
{
    if (_liveReply)
        _liveReply->closed = true;
}

void ChatControllerBase::_settleLiveReply()
{
    if (!_liveReply || !_liveReply->closed)
        return;
    const QString streamed = _liveReply->message.content.trimmed();
    bool stored = false;
    for (auto it = messages.crbegin(); it != messages.crend() && !stored; ++it) {
        if (it->role == ChatMessageRole::user && it->type == ChatMessageType::text)
            break;
        stored = it->role == ChatMessageRole::assistant && MessageGrouper::hasRealText(*it)
                 && it->content.contains(streamed);
    }
    // A stopped or failed turn keeps none of its text: it goes with the turn.
    const auto snapshot = stateSnapshot();
    if (stored || !snapshot || snapshot->status == agent::AgentStatus::idle)
        _dropLiveReply();
}

void ChatControllerBase::_dropLiveReply()
{
    if (!_liveReply)
        return;
    const QString id = _liveReply->message.id;
    _liveReply.reset();
    // A bubble still showing it keeps its own reference until it goes.
    for (auto it = _markdownControllers.begin(); it != _markdownControllers.end();)
        it = it->first.startsWith(id) ? _markdownControllers.erase(it) : std::next(it);
}

} // namespace tavrio
