/*
 * Sends picked files and text in order, and reloads the chat on request, on top of the base
 * controller. Changes to the pending list end in pendingChanged, which refreshes the view and then
 * signals the composer. A send takes the waiting files as one batch, sends them one by one, and
 * only then hands the text to the base. The controller can be destroyed during any wait, so a
 * method that goes on to use its members after a co_await first checks a QPointer to itself.
 */
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/employee_chat/loose_values.h"
#include "app/view/desktop/ai/employee/chat_tools/message_sequence_analysis.h"
#include "app/view/desktop/ai/employee/chat_tools/session_markdown_export.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace {

using base::Json;

const QString kTag = QStringLiteral("[文件发送] ");

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

int fileMessageCount(const QList<ChatMessage> &messages)
{
    int count = 0;
    for (const ChatMessage &message : messages)
        count += message.type == ChatMessageType::file ? 1 : 0;
    return count;
}

} // namespace

ChatViewController::ChatViewController(QString employeeId, QString sessionId, AIDeviceClient *client,
                                       SyncTimers *timers, QObject *parent)
    : ChatControllerBase(std::move(employeeId), std::move(sessionId), client, timers, parent)
{
}

ChatViewController::~ChatViewController() = default;

// Empty while there is no device client; isLocalFileMessage relies on that to mean "unknown".
QString ChatViewController::currentDeviceId() const
{
    return deviceClient ? deviceClient->deviceId() : QString();
}

void ChatViewController::pendingChanged()
{
    updateView();
    Q_EMIT pendingFilesChanged();
}

QCoro::Task<void> ChatViewController::addPendingFile(QString path)
{
    QPointer<ChatViewController> self(this);
    // The list is a member, so it dies with the controller; the guard is passed along with the
    // pointer to it for that reason. A file that was not added causes no signal.
    const bool added = co_await PendingFileList::add(QPointer<QObject>(this), &_pendingFiles, path, currentDeviceId());
    if (self && added)
        pendingChanged();
}

// Signals even when the id was not in the list; listeners should compare, as the composer does.
void ChatViewController::removePendingFile(const QString &fileId)
{
    _pendingFiles.remove(fileId);
    pendingChanged();
}

void ChatViewController::clearPendingFiles()
{
    _pendingFiles.clear();
    pendingChanged();
}

agent::FileAccessRoots *ChatViewController::fileRoots() const
{
    return _testRoots ? _testRoots : PendingFileList::servedRootsOf(deviceClient.data());
}

QCoro::Task<void> ChatViewController::sendMessage(QString text)
{
    QPointer<ChatViewController> self(this);
    // Trimming only decides whether there is text; the base gets the text as typed. Blank text
    // with two files waiting sends just the files, and blank text with none returns below.
    const bool contentEmpty = text.trimmed().isEmpty();
    const int waiting = _pendingFiles.untakenCount();
    const bool willReturn = contentEmpty && waiting == 0;
    AILogger::info(kTag + QStringLiteral("========== sendMessage 开始 =========="),
                   // The person's words stay out of the log: their length tells enough.
                   Json{{"contentLength", text.size()},
                        {"contentEmpty", contentEmpty},
                        {"pendingFiles", waiting},
                        {"willReturn", willReturn}});
    if (willReturn) {
        AILogger::warning(kTag + QStringLiteral("内容为空且无待发送文件，直接返回"));
        co_return;
    }
    // Nothing can go before the session has its agent: keep the files and
    // hand the text back instead of dropping them.
    if (!agentProxy) {
        AILogger::warning(kTag + QStringLiteral("会话未就绪，保留待发送内容"),
                          Json{{"pendingFiles", waiting}, {"contentEmpty", contentEmpty}});
        toast(kSessionLoading);
        // The toast has already told the person. The exception tells the caller that the text was
        // not sent, and ChatViewPageActions catches it for that reason.
        throw SessionNotReadyError(kSessionLoading);
    }

    if (waiting > 0) {
        // Cleared before the first wait, so the input does not hold the old text while the files
        // are going out.
        inputText.clear();
        onComposerCleared();
        // A local copy: files picked during the send are not part of it, and finish() below is
        // given just this batch.
        const QList<QVariantMap> batch = _pendingFiles.takeBatch();
        AILogger::info(kTag + QStringLiteral("开始发送文件消息"),
                       Json{{"fileCount", batch.size()}, {"hasText", !contentEmpty}});
        for (int i = 0; i < batch.size(); ++i) {
            // Awaited one at a time to keep the order. The position counts from 1, so three files
            // go out as 1 of 3, 2 of 3 and 3 of 3.
            co_await PendingFileList::send(agentProxy, batch.at(i), fileRoots(), i + 1, int(batch.size()));
            if (!self)
                co_return;
        }
        _pendingFiles.finish(batch);
        AILogger::info(kTag + QStringLiteral("待发送列表已清空"));
        pendingChanged();
    }

    if (!contentEmpty) {
        AILogger::info(kTag + QStringLiteral("有文本内容，准备调用 super.sendMessage"));
        try {
            co_await ChatControllerBase::sendMessage(text);
        } catch (const std::exception &e) {
            AILogger::error(kTag + QStringLiteral("super.sendMessage 调用异常"), errorText(e));
            // Logged here but still the caller's to handle. Files of this send are already out and
            // finished by now, so only the text failed.
            throw;
        }
        if (!self)
            co_return;
        AILogger::info(kTag + QStringLiteral("super.sendMessage 调用完成（无异常）"));
    } else {
        AILogger::info(kTag + QStringLiteral("仅文件无文本，刷新消息列表"));
        // The base's send is not run on this path, so the new file messages have to be loaded
        // here.
        co_await loadMessages();
        if (!self)
            co_return;
        scheduleUpdateView();
    }
    AILogger::info(kTag + QStringLiteral("========== sendMessage 结束 =========="),
                   Json{{"finalFileMsgCount", fileMessageCount(messages)}, {"finalTotalMsgCount", messages.size()}});
}

// Decides by the sender's device id in the metadata. A file message without one counts as local.
// With own id "A", a message from "A" is local and one from "B" is not; if the own id is unknown,
// any message that names a sender is not local.
bool ChatViewController::isLocalFileMessage(const ChatMessage &message) const
{
    if (message.type != ChatMessageType::file)
        return false;
    QString from;
    if (message.metadata && message.metadata->is_object())
        from = loose::stringValue(loose::member(*message.metadata, "fromDeviceId")).value_or(QString());
    if (from.isEmpty())
        return true;
    const QString self = currentDeviceId();
    return !self.isEmpty() && self == from;
}

void ChatViewController::refresh()
{
    QPointer<ChatViewController> self(this);
    // The lambda captures nothing and takes the pointer as a parameter, because a parameter is
    // kept in the coroutine's frame while a capture would vanish with the temporary lambda at the
    // first suspension. Nobody awaits the result, so errors must be caught and logged inside.
    [](QPointer<ChatViewController> chat) -> QCoro::Task<void> {
        try {
            if (chat)
                co_await chat->refreshNow();
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("刷新会话失败"), errorText(e));
        }
    }(self);
}

QCoro::Task<void> ChatViewController::refreshNow()
{
    QPointer<ChatViewController> self(this);
    // Without a usable agent proxy the session comes first, then the two configurations, and this
    // path ends there with no message reload or sync.
    if (!agentProxy || agentProxy->isDisposed()) {
        co_await loadSession();
        if (!self)
            co_return;
        co_await loadModelConfig();
        if (!self)
            co_return;
        co_await loadProjectConfig();
        co_return;
    }
    co_await loadModelConfig();
    if (!self)
        co_return;
    co_await loadProjectConfig();
    if (!self)
        co_return;
    co_await loadMessages();
    if (!self)
        co_return;
    // Shows the messages just loaded before the sync starts. The sync runs detached, so refreshNow
    // finishes without waiting for it, and a failed sync leaves the loaded list in place.
    updateView();
    [](QPointer<ChatViewController> chat) -> QCoro::Task<void> {
        try {
            if (chat)
                co_await chat->syncThenReload();
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("同步消息失败"), errorText(e));
        }
    }(self);
}

QCoro::Task<void> ChatViewController::syncThenReload()
{
    QPointer<ChatViewController> self(this);
    co_await syncMessages();
    if (!self)
        co_return;
    // Loads again after the sync, so the list can pick up what it brought.
    co_await loadMessages();
    if (!self)
        co_return;
    scheduleUpdateView();
}

QString ChatViewController::employeeName() const
{
    return employee ? employee->name : QStringLiteral("AI伙伴");
}

QCoro::Task<void> ChatViewController::exportCurrentSession(QWidget *parent)
{
    co_await exportSessionToFile(parent, employeeName(), messages);
}

QCoro::Task<QString> ChatViewController::analyzeMessageSequence()
{
    const MessageSequenceReport report = co_await analyzeSessionMessages(agentProxy.data(), sessionId, employeeName());
    co_return report.report;
}

} // namespace tavrio
