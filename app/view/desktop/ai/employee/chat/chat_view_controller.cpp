#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/employee_chat/loose_values.h"
#include "app/view/desktop/ai/employee/chat/file_digest.h"
#include "app/view/desktop/ai/employee/chat_tools/message_sequence_analysis.h"
#include "app/view/desktop/ai/employee/chat_tools/session_markdown_export.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/file_access_roots.h"

#include "base/error.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

namespace tavrio {

namespace {

using base::Json;

const QString kTag = QStringLiteral("[文件发送] ");

std::string std8(const QString &text)
{
    return text.toStdString();
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

Json entryJson(const QVariantMap &entry)
{
    return Json{{"fileId", std8(entry.value(QStringLiteral("fileId")).toString())},
                {"fileName", std8(entry.value(QStringLiteral("fileName")).toString())},
                {"filePath", std8(entry.value(QStringLiteral("filePath")).toString())},
                {"fileSize", entry.value(QStringLiteral("fileSize")).toLongLong()},
                {"sha256", std8(entry.value(QStringLiteral("sha256")).toString())},
                {"fromDeviceId", std8(entry.value(QStringLiteral("fromDeviceId")).toString())},
                {"isLocalFile", true}};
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
    try {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            AILogger::warning(kTag + QStringLiteral("文件不存在"), Json{{"filePath", std8(path)}});
            toast(QStringLiteral("文件不存在: ") + path);
            co_return;
        }
        for (const QVariantMap &entry : std::as_const(_pendingFiles)) {
            if (entry.value(QStringLiteral("filePath")).toString() == path) {
                AILogger::warning(kTag + QStringLiteral("文件已在发送列表中"), Json{{"filePath", std8(path)}});
                toast(QStringLiteral("文件已在发送列表中"));
                co_return;
            }
        }
        const qint64 size = info.size();
        if (size > kMaxPendingFileBytes) {
            AILogger::warning(
                kTag + QStringLiteral("文件超过大小限制"),
                Json{{"filePath", std8(path)},
                     {"fileSize", std8(QString::number(size) + QStringLiteral(" bytes"))},
                     {"maxSize", std8(QString::number(kMaxPendingFileBytes) + QStringLiteral(" bytes"))}});
            toast(QStringLiteral("文件大小超过500MB限制"));
            co_return;
        }
        if (size == 0) {
            AILogger::warning(kTag + QStringLiteral("空文件"), Json{{"filePath", std8(path)}});
            toast(QStringLiteral("不能发送空文件"));
            co_return;
        }
        if (_pendingFiles.size() >= kMaxPendingFiles) {
            AILogger::warning(kTag + QStringLiteral("待发送文件数量已达上限"), Json{{"count", _pendingFiles.size()}});
            toast(QStringLiteral("待发送文件数量已达上限（10个）"));
            co_return;
        }

        const QString fileName = info.fileName();
        AILogger::info(kTag + QStringLiteral("开始计算SHA256"), Json{{"fileName", std8(fileName)}, {"fileSize", size}});
        QElapsedTimer timer;
        timer.start();
        const QString digest = co_await sha256OfFile(path);
        if (!self)
            co_return;
        AILogger::info(kTag + QStringLiteral("SHA256计算完成"),
                       Json{{"fileName", std8(fileName)},
                            {"elapsed", std8(QString::number(timer.elapsed()) + QStringLiteral("ms"))},
                            {"sha256", std8(digest.left(16))}});
        // The list may have changed while the digest ran: test again.
        for (const QVariantMap &entry : std::as_const(_pendingFiles)) {
            if (entry.value(QStringLiteral("filePath")).toString() == path) {
                toast(QStringLiteral("文件已在发送列表中"));
                co_return;
            }
        }
        if (_pendingFiles.size() >= kMaxPendingFiles) {
            toast(QStringLiteral("待发送文件数量已达上限（10个）"));
            co_return;
        }

        const QString fileId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString fromDeviceId = currentDeviceId();
        AILogger::info(kTag + QStringLiteral("fromDeviceId"), Json{{"fromDeviceId", std8(fromDeviceId)},
                                                                   {"deviceClientNull", deviceClient.isNull()},
                                                                   {"deviceId", std8(fromDeviceId)}});
        QVariantMap entry;
        entry.insert(QStringLiteral("fileId"), fileId);
        entry.insert(QStringLiteral("fileName"), fileName);
        entry.insert(QStringLiteral("fileSize"), size);
        entry.insert(QStringLiteral("sha256"), digest);
        entry.insert(QStringLiteral("filePath"), path);
        entry.insert(QStringLiteral("fromDeviceId"), fromDeviceId);
        entry.insert(QStringLiteral("isLocalFile"), true);
        _pendingFiles.append(entry);
        AILogger::info(kTag + QStringLiteral("文件已添加到待发送列表"), Json{{"fileId", std8(fileId)},
                                                                             {"fileName", std8(fileName)},
                                                                             {"fileSize", size},
                                                                             {"pendingCount", _pendingFiles.size()}});
        pendingChanged();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(kTag + QStringLiteral("读取文件信息失败"), errorText(e));
        toast(QStringLiteral("读取文件失败: ") + errorText(e));
    }
}

void ChatViewController::removePendingFile(const QString &fileId)
{
    _pendingFiles.removeIf(
        [&](const QVariantMap &entry) { return entry.value(QStringLiteral("fileId")).toString() == fileId; });
    pendingChanged();
}

void ChatViewController::clearPendingFiles()
{
    _pendingFiles.clear();
    pendingChanged();
}

agent::FileAccessRoots *ChatViewController::fileRoots() const
{
    if (_testRoots)
        return _testRoots;
    auto *adapter = qobject_cast<DeviceClientAdapter *>(deviceClient.data());
    if (!adapter || !adapter->client().isInitialized())
        return nullptr;
    return &adapter->client().context().rpcHandler().fileRoots();
}

void ChatViewController::shareWithEmployeeDevice(const QString &path) const
{
    // The employee's device fetches the bytes from this one; only this file
    // joins the served set, not its folder.
    agent::FileAccessRoots *roots = fileRoots();
    if (roots && !roots->allows(path))
        roots->addFile(path);
}

QCoro::Task<void> ChatViewController::sendFileEntry(QVariantMap entry, int index, int count)
{
    QPointer<ChatViewController> self(this);
    const QString fileId = entry.value(QStringLiteral("fileId")).toString();
    const QString fileName = entry.value(QStringLiteral("fileName")).toString();
    const QString filePath = entry.value(QStringLiteral("filePath")).toString();
    AILogger::info(kTag + QStringLiteral("处理第") + QString::number(index) + QStringLiteral("/")
                       + QString::number(count) + QStringLiteral("个文件"),
                   Json{{"fileId", std8(fileId)},
                        {"fileName", std8(fileName)},
                        {"filePath", std8(filePath)},
                        {"fileSize", entry.value(QStringLiteral("fileSize")).toLongLong()}});
    try {
        QPointer<agent::CachedAgentProxy> proxy = agentProxy;
        if (proxy) {
            shareWithEmployeeDevice(filePath);
            agent::MessageInput input;
            input.content = fileName;
            input.type = QStringLiteral("file");
            input.id = fileId;
            input.role = QStringLiteral("user");
            input.metadata = entryJson(entry);
            co_await proxy->sendMessage(input);
            if (!self)
                co_return;
        }
        AILogger::info(kTag + QStringLiteral("文件消息已通过 agentProxy 发送"),
                       Json{{"fileId", std8(fileId)}, {"fileName", std8(fileName)}});
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(kTag + QStringLiteral("文件消息发送失败"), errorText(e), std::nullopt,
                        Json{{"fileId", std8(fileId)}, {"fileName", std8(fileName)}, {"error", e.what()}});
        toast(QStringLiteral("文件发送失败: ") + fileName);
    }
}

QCoro::Task<void> ChatViewController::sendMessage(QString text)
{
    QPointer<ChatViewController> self(this);
    const bool contentEmpty = text.trimmed().isEmpty();
    QList<QVariantMap> batch;
    for (const QVariantMap &entry : std::as_const(_pendingFiles)) {
        if (!_sendingFileIds.contains(entry.value(QStringLiteral("fileId")).toString()))
            batch.append(entry);
    }
    const bool willReturn = contentEmpty && batch.isEmpty();
    AILogger::info(kTag + QStringLiteral("========== sendMessage 开始 =========="),
                   Json{{"contentLength", text.size()},
                        {"contentPreview", std8(text.size() <= 50 ? text : text.left(50) + QStringLiteral("..."))},
                        {"contentEmpty", contentEmpty},
                        {"pendingFiles", batch.size()},
                        {"willReturn", willReturn}});
    if (willReturn) {
        AILogger::warning(kTag + QStringLiteral("内容为空且无待发送文件，直接返回"));
        co_return;
    }
    // Nothing can go before the session has its agent: keep the files and
    // hand the text back instead of dropping them.
    if (!agentProxy) {
        AILogger::warning(kTag + QStringLiteral("会话未就绪，保留待发送内容"),
                          Json{{"pendingFiles", batch.size()}, {"contentEmpty", contentEmpty}});
        toast(kSessionLoading);
        throw SessionNotReadyError(kSessionLoading);
    }

    if (!batch.isEmpty()) {
        inputText.clear();
        onComposerCleared();
        AILogger::info(kTag + QStringLiteral("开始发送文件消息"),
                       Json{{"fileCount", batch.size()}, {"hasText", !contentEmpty}});
        QSet<QString> taken;
        for (const QVariantMap &entry : std::as_const(batch))
            taken.insert(entry.value(QStringLiteral("fileId")).toString());
        _sendingFileIds += taken;
        for (int i = 0; i < batch.size(); ++i) {
            co_await sendFileEntry(batch.at(i), i + 1, int(batch.size()));
            if (!self)
                co_return;
        }
        _sendingFileIds -= taken;
        _pendingFiles.removeIf(
            [&](const QVariantMap &entry) { return taken.contains(entry.value(QStringLiteral("fileId")).toString()); });
        AILogger::info(kTag + QStringLiteral("待发送列表已清空"));
        pendingChanged();
    }

    if (!contentEmpty) {
        AILogger::info(kTag + QStringLiteral("有文本内容，准备调用 super.sendMessage"));
        try {
            co_await ChatControllerBase::sendMessage(text);
        } catch (const std::exception &e) {
            AILogger::error(kTag + QStringLiteral("super.sendMessage 调用异常"), errorText(e));
            throw;
        }
        if (!self)
            co_return;
        AILogger::info(kTag + QStringLiteral("super.sendMessage 调用完成（无异常）"));
    } else {
        AILogger::info(kTag + QStringLiteral("仅文件无文本，刷新消息列表"));
        co_await loadMessages();
        if (!self)
            co_return;
        scheduleUpdateView();
    }
    AILogger::info(kTag + QStringLiteral("========== sendMessage 结束 =========="),
                   Json{{"finalFileMsgCount", fileMessageCount(messages)}, {"finalTotalMsgCount", messages.size()}});
}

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
