#include "agent/src/agent/processor/message_processor.h"

#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include <QMetaObject>

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("MessageProcessor"));
    return logger;
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

MessageProcessor::MessageProcessor(StreamMessageFn streamMessageFn, StopStreamingFn stopStreamingFn)
    : _streamMessageFn(std::move(streamMessageFn)), _stopStreamingFn(std::move(stopStreamingFn))
{
}

MessageProcessor::~MessageProcessor()
{
    *_alive = false;
    if (_cancellationToken)
        _cancellationToken->cancel();
    _releaseCurrentStream();
}

void MessageProcessor::_releaseCurrentStream()
{
    if (const std::shared_ptr<ResponseStream> stream = _currentStream.lock())
        stream->cancel();
    _currentStream.reset();
}

void MessageProcessor::_setStatus(AgentStatus status)
{
    if (status == _status)
        return;
    _status = status;
    // A disposed processor's owner may be gone: it hears nothing more.
    if (onStatusChanged && !_isDisposed)
        onStatusChanged(status);
}

void MessageProcessor::_reportMessage(const QString &messageId, AgentMessageStatus status,
                                      const std::optional<QString> &error)
{
    if (onMessageStatusChanged && !_isDisposed)
        onMessageStatusChanged(messageId, status, error);
}

QCoro::Task<void> MessageProcessor::submitMessage(QString messageId, base::Json messageMap)
{
    log().debug(QStringLiteral("submitMessage: ") + messageId);
    if (_isDisposed)
        throw StateError(QStringLiteral("MessageProcessor 已销毁"));
    MessageQueueItem item{QueuedMessage::fromMap(MessageTracker::_queuedMap(messageId, messageMap))};
    _tracker.track(messageId, messageMap);
    _queue.enqueue(std::move(item));
    _reportMessage(messageId, AgentMessageStatus::queued);
    log().debug(QStringLiteral("message queued, queue length: %1, current status: %2")
                    .arg(_queue.length())
                    .arg(agentStatusText(_status)));
    if (_status == AgentStatus::idle) {
        log().debug(QStringLiteral("status is idle, calling _processNext"));
        _processNext();
    } else {
        log().debug(QStringLiteral("message queued while processing (status: ") + agentStatusText(_status)
                    + QStringLiteral("), interrupt decision left to user"));
    }
    co_return;
}

void MessageProcessor::_processNext()
{
    log().debug(QStringLiteral("_processNext called, disposed: ")
                + (_isDisposed ? QStringLiteral("true") : QStringLiteral("false")));
    // A run is current: a continuation scheduled by an earlier run must not start a second one.
    if (_isDisposed || _currentMessageId)
        return;
    if (_queueHeld) {
        _setStatus(AgentStatus::idle);
        return;
    }
    std::optional<MessageQueueItem> item = _queue.dequeue();
    if (!item) {
        log().debug(QStringLiteral("queue is empty, setting status to idle"));
        _setStatus(AgentStatus::idle);
        return;
    }
    const QString id = item->message.id;
    log().debug(QStringLiteral("processing message: ") + id);
    _currentMessageId = id;
    _cancellationToken = std::make_shared<CancellationToken>();
    _setStatus(AgentStatus::processing);
    _reportMessage(id, AgentMessageStatus::processing);
    _tracker.updateStatus(id, MessageProcessingStatus::processing);
    const base::Json data = item->messageData();
    if (onMessageStarted && !_isDisposed)
        onMessageStarted(id, data);
    if (_currentMessageId != id || _isDisposed)
        return;
    MessageInput input;
    try {
        input = MessageInput::fromMap(data);
    } catch (const std::exception &e) {
        _fail(id, base::errorMessage(e));
        return;
    }
    _processMessage(id, std::move(input));
}

bool MessageProcessor::_stillCurrent(const std::shared_ptr<bool> &alive, const QString &messageId) const
{
    return *alive && !_isDisposed && _currentMessageId == messageId;
}

QCoro::Task<bool> MessageProcessor::_complete(std::shared_ptr<bool> alive, QString messageId)
{
    if (onBeforeComplete)
        co_await onBeforeComplete();
    // An interrupt or a disposal while the writes settled already had its say.
    if (!_stillCurrent(alive, messageId))
        co_return false;
    _reportMessage(messageId, AgentMessageStatus::completed);
    _tracker.updateStatus(messageId, MessageProcessingStatus::completed);
    _finishProcessing();
    co_return true;
}

void MessageProcessor::_fail(const QString &messageId, const QString &error)
{
    _reportMessage(messageId, AgentMessageStatus::failed, error);
    _tracker.updateStatus(messageId, MessageProcessingStatus::failed);
    _finishProcessing();
}

QCoro::Task<void> MessageProcessor::_processMessage(QString messageId, MessageInput input)
{
    const std::shared_ptr<bool> alive = _alive;
    std::shared_ptr<ResponseStream> stream;
    try {
        log().debug(QStringLiteral("_processMessage: ") + messageId);
        stream = _streamMessageFn(messageId, input, _cancellationToken);
        _currentStream = stream;
        bool switchedToStreaming = false;
        while (true) {
            std::optional<StreamResponse> response = co_await stream->next();
            if (!*alive) {
                stream->cancel();
                co_return;
            }
            if (!response)
                break;
            if (_isDisposed || _currentMessageId != messageId) {
                stream->cancel();
                co_return;
            }
            if (_cancellationToken && _cancellationToken->isCancelled()) {
                // Only an interrupt cancels a live run, and it reports the message itself.
                log().debug(QStringLiteral("cancelled"));
                stream->cancel();
                co_return;
            }
            if (response->error) {
                log().error(QStringLiteral("error: ") + *response->error);
                stream->cancel();
                _fail(messageId, *response->error);
                co_return;
            }
            if (!switchedToStreaming && response->content && !response->content->isEmpty()) {
                if (_status != AgentStatus::streaming)
                    _setStatus(AgentStatus::streaming);
                switchedToStreaming = true;
            }
            if (response->isDone.value_or(false)) {
                log().debug(QStringLiteral("message completed: ") + messageId);
                stream->cancel();
                co_await _complete(alive, messageId);
                co_return;
            }
        }
        stream->cancel();
        if (_stillCurrent(alive, messageId))
            co_await _complete(alive, messageId);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (stream)
            stream->cancel();
        if (!*alive)
            co_return;
        log().error(QStringLiteral("exception: ") + text);
        if (_stillCurrent(alive, messageId))
            _fail(messageId, text);
    }
}

void MessageProcessor::_finishProcessing()
{
    _currentMessageId.reset();
    _cancellationToken.reset();
    _setStatus(AgentStatus::idle);
    if (!_isDisposed)
        QMetaObject::invokeMethod(this, &MessageProcessor::_processNext, Qt::QueuedConnection);
}

QCoro::Task<void> MessageProcessor::interruptCurrentTask()
{
    const std::shared_ptr<bool> alive = _alive;
    if (_cancellationToken)
        _cancellationToken->cancel();
    if (_stopStreamingFn)
        co_await _stopStreamingFn();
    // A disposal while the stop ran already ended the run; the owner may be gone.
    if (!*alive || _isDisposed)
        co_return;
    _releaseCurrentStream();
    if (_currentMessageId) {
        const QString id = *_currentMessageId;
        _reportMessage(id, AgentMessageStatus::interrupted);
        _tracker.updateStatus(id, MessageProcessingStatus::interrupted);
    }
    _currentMessageId.reset();
    _cancellationToken.reset();
    _setStatus(AgentStatus::idle);
    _processNext();
}

QCoro::Task<void> MessageProcessor::revokeMessage(QString messageId)
{
    if (_queue.contains(messageId)) {
        _queue.revoke(messageId);
        _reportMessage(messageId, AgentMessageStatus::revoked);
        _tracker.updateStatus(messageId, MessageProcessingStatus::revoked);
    }
    co_return;
}

void MessageProcessor::setPermissionBlocked(const std::optional<QString> &requestId)
{
    if (requestId) {
        ++_blockCount;
        _setStatus(AgentStatus::waitingPermission);
        return;
    }
    --_blockCount;
    if (_blockCount <= 0) {
        _blockCount = 0;
        // An answer that comes after its run ended must not leave the processor busy with nothing.
        _setStatus(_currentMessageId ? AgentStatus::processing : AgentStatus::idle);
    }
}

void MessageProcessor::dispose()
{
    _isDisposed = true;
    _queue.clear();
    if (_cancellationToken)
        _cancellationToken->cancel();
    _cancellationToken.reset();
    _currentMessageId.reset();
    _releaseCurrentStream();
}

} // namespace agent
