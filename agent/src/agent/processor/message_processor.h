#pragma once

#include "agent/src/agent/entity/agent_status.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/processor/message_queue.h"
#include "agent/src/agent/processor/message_tracker.h"
#include "agent/src/agent/processor/response_stream.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace agent {

class CancellationToken;

// Runs an agent's messages strictly one at a time, first in first out, and
// reports its own status and each message's status through callbacks.
class MessageProcessor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageProcessor)

public:
    using StreamMessageFn = std::function<std::shared_ptr<ResponseStream>(
        const QString &messageId, const MessageInput &input, std::shared_ptr<CancellationToken> token)>;
    using StopStreamingFn = std::function<QCoro::Task<void>()>;

    MessageProcessor(StreamMessageFn streamMessageFn, StopStreamingFn stopStreamingFn);
    ~MessageProcessor() override;

    std::function<void(AgentStatus)> onStatusChanged;
    std::function<void(const QString &messageId, AgentMessageStatus status, const std::optional<QString> &error)>
        onMessageStatusChanged;
    std::function<void(const QString &messageId, const base::Json &messageMap)> onMessageStarted;
    std::function<QCoro::Task<void>()> onBeforeComplete;

    // Throws StateError "MessageProcessor 已销毁" once disposed.
    QCoro::Task<void> submitMessage(QString messageId, base::Json messageMap);
    QCoro::Task<void> interruptCurrentTask();
    QCoro::Task<void> revokeMessage(QString messageId);
    void setPermissionBlocked(const std::optional<QString> &requestId);
    // Starts no further message: the app ends, and what waits stays queued for the next start.
    void holdQueue() { _queueHeld = true; }
    void dispose();

    int queueLength() const { return _queue.length(); }
    QStringList queuedMessageIds() const { return _queue.messageIds(); }
    QList<TrackedMessage> allTrackedMessages() const { return _tracker.allMessages(); }
    const std::optional<QString> &currentMessageId() const { return _currentMessageId; }
    AgentStatus status() const { return _status; }
    bool isDisposed() const { return _isDisposed; }

private:
    void _setStatus(AgentStatus status);
    void _reportMessage(const QString &messageId, AgentMessageStatus status,
                        const std::optional<QString> &error = std::nullopt);
    void _processNext();
    QCoro::Task<void> _processMessage(QString messageId, MessageInput input);
    // True when the run may still report: the processor lives and the message is still current.
    bool _stillCurrent(const std::shared_ptr<bool> &alive, const QString &messageId) const;
    QCoro::Task<bool> _complete(std::shared_ptr<bool> alive, QString messageId);
    void _fail(const QString &messageId, const QString &error);
    void _finishProcessing();
    void _releaseCurrentStream();

    StreamMessageFn _streamMessageFn;
    StopStreamingFn _stopStreamingFn;
    MessageQueue _queue;
    MessageTracker _tracker;
    std::optional<QString> _currentMessageId;
    std::shared_ptr<CancellationToken> _cancellationToken;
    // The stream the current run reads; letting go of it wakes a run that waits on it.
    std::weak_ptr<ResponseStream> _currentStream;
    AgentStatus _status = AgentStatus::idle;
    bool _isDisposed = false;
    bool _queueHeld = false;
    int _blockCount = 0;
    // Runs outlive a call; they check this before touching the processor again.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace agent
