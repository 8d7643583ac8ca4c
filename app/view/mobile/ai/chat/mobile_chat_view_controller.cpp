/*
 * Adds drafts, waiting files and device state to the base's chat session. `onInit` restores the
 * draft and starts loading the session; once that is set up, `onAfterSessionInit` looks up the
 * device's name and catches up with a remote agent. These run as coroutines on the event loop, and
 * the controller may be destroyed while one is suspended, so they hold a QPointer to it and test
 * that before using members after a wait. The file methods share one pending list and report its
 * changes through `_pendingChanged`.
 */
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/employee_chat/loose_values.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"

namespace tavrio::mobile {

namespace {

using base::Json;

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// A task started without waiting: its failure is logged, never thrown into the loop.
void detach(QCoro::Task<void> task, QString what)
{
    // The lambda captures nothing: its parameters are moved into the coroutine's frame and outlive
    // this call, while captures would die with the temporary lambda.
    [](QCoro::Task<void> t, QString label) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            AILogger::error(label, errorText(e));
        }
    }(std::move(task), std::move(what));
}

} // namespace

ChatViewController::ChatViewController(QString employeeId, QString sessionId, AIDeviceClient *client,
                                       SyncTimers *timers, QObject *parent)
    : ChatControllerBase(std::move(employeeId), std::move(sessionId), client, timers, parent)
{
}

ChatViewController::~ChatViewController()
{
    // Covers an owner that never called `onDispose`; it has to run here, while this class's
    // members still exist.
    if (!isDisposed())
        onDispose();
}

// ---- lifecycle ----

void ChatViewController::onInit()
{
    // The sheets show the full model list and the project picker's full form;
    // the pickers apply a choice by themselves, so no change callback here.
    if (auto *models = dynamic_cast<ModelSelectorController *>(&modelSelectorController()))
        models->simplified = false;
    // A selector of another type gives null and is left as it is.
    if (auto *projects = dynamic_cast<ProjectSelectorController *>(&projectSelectorController()))
        projects->simplified = false;
    // Has to come before `loadSession`, which starts running at once and not at the next turn of
    // the loop.
    _restoreDraft();
    subscribeEmployeeOnlineState();
    detach(loadSession(), QStringLiteral("加载会话失败"));
}

void ChatViewController::onDispose()
{
    if (isDisposed())
        return;
    QObject::disconnect(_connectionWatch);
    // From here `setComposerText` still updates `inputText` but no longer touches the stored
    // draft, so emptying the field during teardown does not erase it.
    _listening = false;
    ChatControllerBase::onDispose();
}

void ChatViewController::onAfterSessionInit()
{
    // Both tasks are started without waiting, so neither holds up the other and a failure in one
    // is only logged.
    if (deviceClient)
        detach(resolveDeviceName(), QStringLiteral("解析设备名称失败"));
    if (agentProxy && !agentProxy->proxy().isLocalMode())
        detach(_catchUpRemote(), QStringLiteral("同步远程消息失败"));
}

QCoro::Task<void> ChatViewController::_catchUpRemote()
{
    QPointer<ChatViewController> self(this);
    // A pointer of its own, as the member may change during the wait.
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    // Asks for the messages already at hand first; the second load, after the sync, brings in what
    // the remote side added.
    loadMessagesDebounced();
    if (!proxy)
        co_return;
    co_await proxy->syncFromRemote();
    if (!self)
        co_return;
    updateCallingToolIds();
    loadMessagesDebounced();
}

// ---- draft ----

void ChatViewController::_restoreDraft()
{
    const std::optional<QString> draft = ConfigServiceImpl::instance().readConfig<QString>(_draftKey());
    // Set directly, not through `setComposerText`, so a restored draft is not written back.
    if (draft && !draft->isEmpty())
        inputText = *draft;
}

void ChatViewController::setComposerText(const QString &text)
{
    inputText = text;
    if (_listening)
        _onInputChanged(text);
}

void ChatViewController::_onInputChanged(const QString &text)
{
    // Blanks alone are no draft; anything else is kept exactly as typed.
    if (text.trimmed().isEmpty())
        _clearDraft();
    else
        ConfigServiceImpl::instance().writeConfig(_draftKey(), QVariant(text));
}

void ChatViewController::_clearDraft()
{
    // The key is overwritten with an empty value, not removed.
    ConfigServiceImpl::instance().writeConfig(_draftKey(), QVariant());
}

void ChatViewController::onComposerCleared()
{
    _clearDraft();
    Q_EMIT composerCleared();
}

QString ChatViewController::draftKey(const QString &sessionId)
{
    return QStringLiteral("chat_input_draft_") + sessionId;
}

// ---- pending files ----

QString ChatViewController::_fromDeviceId() const
{
    if (deviceClient)
        return deviceClient->deviceId();
    // Without a device client the space's client supplies the id; with neither it stays empty.
    AIDeviceClient *client = spaceClient();
    return client ? client->deviceId() : QString();
}

void ChatViewController::_pendingChanged()
{
    updateView();
    Q_EMIT pendingFilesChanged();
}

QCoro::Task<void> ChatViewController::addPendingFile(QString path)
{
    QPointer<ChatViewController> self(this);
    // The list is a member of this object, so the guard goes along with its address.
    const bool added = co_await PendingFileList::add(QPointer<QObject>(this), &_pendingFiles, path, _fromDeviceId());
    if (self && added)
        _pendingChanged();
}

void ChatViewController::removePendingFile(const QString &fileId)
{
    // The change is reported even when no file has this id.
    _pendingFiles.remove(fileId);
    _pendingChanged();
}

void ChatViewController::clearPendingFiles()
{
    _pendingFiles.clear();
    _pendingChanged();
}

QCoro::Task<void> ChatViewController::sendMessage(QString text)
{
    QPointer<ChatViewController> self(this);
    const QString &tag = PendingFileList::kTag;
    // Trimming only decides whether there is text; what is sent keeps its blanks.
    const bool textEmpty = text.trimmed().isEmpty();
    // Files already taken by an earlier send that is still running are not counted, so a second
    // tap does not send them again.
    const int waiting = _pendingFiles.untakenCount();
    AILogger::info(tag + QStringLiteral("sendMessage"),
                   Json{{"contentLength", text.size()}, {"pendingFiles", waiting}});
    if (textEmpty && waiting == 0)
        co_return;
    // Before the session has its agent nothing could go out: keep the files
    // and the typed text rather than drop them.
    if (!agentProxy) {
        AILogger::warning(tag + QStringLiteral("会话未就绪，保留待发送内容"), Json{{"pendingFiles", waiting}});
        toast(kSessionLoading);
        co_return;
    }
    if (waiting > 0) {
        // Emptied before the first wait, so what the reader types while the files go out is not
        // wiped afterwards. The text to send lives on in the `text` parameter.
        inputText.clear();
        onComposerCleared();
        const QList<QVariantMap> batch = _pendingFiles.takeBatch();
        agent::FileAccessRoots *roots = _testRoots ? _testRoots : PendingFileList::servedRootsOf(deviceClient.data());
        for (int i = 0; i < batch.size(); ++i) {
            // Each send is awaited before the next, which keeps the files in order; three files go
            // out as 1, 2 and 3 of 3.
            co_await PendingFileList::send(agentProxy, batch.at(i), roots, i + 1, int(batch.size()));
            if (!self)
                co_return;
        }
        // Given the batch and not the whole list, since files may have been added during the
        // waits.
        _pendingFiles.finish(batch);
        AILogger::info(tag + QStringLiteral("待发送列表已清空"));
        _pendingChanged();
    }
    if (!textEmpty) {
        // The qualified name is needed: a plain `sendMessage` would call this override again.
        co_await ChatControllerBase::sendMessage(text);
        co_return;
    }
    // Reached only when files went out without text.
    co_await loadMessages();
    if (self)
        scheduleUpdateView();
}

bool ChatViewController::isLocalFileMessage(const ChatMessage &message) const
{
    if (message.type != ChatMessageType::file)
        return false;
    QString from;
    if (message.metadata && message.metadata->is_object())
        from = loose::stringValue(loose::member(*message.metadata, "fromDeviceId")).value_or(QString());
    // A file message that names no sender, or has no usable metadata, counts as local.
    if (from.isEmpty())
        return true;
    const QString self = deviceClient ? deviceClient->deviceId() : QString();
    // With our own id unknown, a named sender is not taken for this device.
    return !self.isEmpty() && self == from;
}

// ---- device ----

QCoro::Task<void> ChatViewController::resolveDeviceName()
{
    if (deviceClient)
        co_await _resolveDeviceName(deviceClient);
}

// `client` must not be null; `resolveDeviceName` checks it before the call.
QCoro::Task<void> ChatViewController::_resolveDeviceName(QPointer<AIDeviceClient> client)
{
    QPointer<ChatViewController> self(this);
    // Copied before the wait, so the search uses the device the employee was on when it began.
    const QString target = employee ? employee->currentDeviceId.value_or(QString()) : QString();
    if (target.isEmpty()) {
        _deviceName.reset();
        co_return;
    }
    try {
        const QList<agent::LanDeviceInfo> devices = co_await client->getOnlineDevices();
        if (!self)
            co_return;
        for (const agent::LanDeviceInfo &device : devices) {
            if (device.id == target) {
                // A device without a name is shown by its id.
                _deviceName = device.name.value_or(device.id);
                co_return;
            }
        }
    } catch (const std::exception &) {
        if (self)
            _deviceName.reset();
    }
}

void ChatViewController::subscribeDeviceConnectionState(AIDeviceClient *client)
{
    // The old watch goes first, so at most one is active; a null client just ends it.
    QObject::disconnect(_connectionWatch);
    if (!client)
        return;
    _connectionWatch = connect(client, &AIDeviceClient::connectionStateChanged, this, [this](ConnectionState state) {
        // Only the loss of the link is handled: a reconnect does not set the employee back online
        // here.
        if (state != ConnectionState::disconnected)
            return;
        // Only an employee of another device goes offline with the LAN link.
        const QString current = employee ? employee->currentDeviceId.value_or(QString()) : QString();
        if (current.isEmpty() || current == localDeviceId())
            return;
        // Skips the refresh when the employee is already shown as offline.
        if (employeeConnectionState != ConnectionState::disconnected) {
            employeeConnectionState = ConnectionState::disconnected;
            updateView();
        }
    });
}

void ChatViewController::releaseLayoutSubscriptions()
{
    // Disconnecting an empty or ended connection does nothing, so this may run before or after
    // `onDispose`.
    QObject::disconnect(_connectionWatch);
}

} // namespace tavrio::mobile
