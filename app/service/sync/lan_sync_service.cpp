/*
 * Sends a space's sync messages over its LAN link and applies the ones that come in. subscribe
 * ties a space to a link, a receiver and a signal connection; sending looks the link up again, and
 * handleLanMessage looks up the receiver. Without a subscription there is no link to send on and
 * no receiver to apply to. Failures on either path of the link are logged and end there.
 */
#include "app/service/sync/lan_sync_service.h"
#include "base/app_context.h"

#include "app/service/log/log_util.h"
#include "app/service/sync/zoltbak_message_receiver.h"

#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"

#include "base/error.h"
#include "base/reset_registry.h"

namespace tavrio {

namespace {

QString what(const std::exception &e)
{
    return base::errorMessage(e);
}

} // namespace

LanSyncService &LanSyncService::instance()
{
    base::AppContext::checkLookup("LanSyncService");
    static LanSyncService service;
    // A function-local static, so the reset is registered once, on the first lookup, however often
    // instance() is called.
    [[maybe_unused]] static const bool registered = base::registerReset(&LanSyncService::resetForTesting);
    return service;
}

void LanSyncService::resetForTesting()
{
    LanSyncService &service = instance();
    service.setSender({});
    // Connections are cut before the receivers go, so no further signal reaches a space that is
    // being forgotten.
    for (auto &[space, connection] : service._subscriptions)
        QObject::disconnect(connection);
    service._subscriptions.clear();
    service._receivers.clear();
    service._clients.clear();
    service._spaces.clear();
}

QCoro::Task<void> LanSyncService::sendToLan(QString spaceId, ZoltbakSyncMessage message)
{
    if (_sender)
        co_await _sender(spaceId, message);
    else
        co_await _sendOverLan(std::move(spaceId), std::move(message));
}

QCoro::Task<void> LanSyncService::_sendOverLan(QString spaceId, ZoltbakSyncMessage message)
{
    // The QPointer turns null when the link object is destroyed, so a space can stay subscribed
    // after its link is gone; sending then does nothing.
    QPointer<agent::LanClientServiceImpl> link = _clients.value(spaceId);
    if (!link || !link->isConnected())
        co_return;
    try {
        agent::LanMessage lan;
        lan.id = QString::number(message.timestamp.ms());
        lan.type = agent::LanMessageType::zoltbakSync;
        // The space id doubles as the sender's device id; handleLanMessage compares against it to
        // drop a device's own messages.
        lan.fromId = spaceId;
        lan.content = base::jsonToString(message.toJson());
        lan.timestampMicros = message.timestamp.micros();
        co_await link->sendLanMessage(std::move(lan));
        LogUtil::info(QStringLiteral("[LanSync] 发送同步消息: type=") + zoltbakMessageTypeName(message.type)
                      + QStringLiteral(", dataType=") + message.dataType.value_or(QStringLiteral("null")));
    } catch (const std::exception &e) {
        LogUtil::error(QStringLiteral("[LanSync] 发送失败: ") + what(e));
    }
}

void LanSyncService::subscribe(const QString &spaceId)
{
    subscribe(spaceId, agent::LanClientServiceImpl::getInstance(spaceId));
}

void LanSyncService::subscribe(const QString &spaceId, agent::LanClientServiceImpl &link)
{
    // The first link wins: a later call with another link for the same space is ignored until
    // resetForTesting clears the set.
    if (_spaces.contains(spaceId))
        return;
    _spaces.insert(spaceId);
    _clients.insert(spaceId, &link);
    _receivers[spaceId] = std::make_shared<ZoltbakMessageReceiver>(spaceId);
    _subscriptions[spaceId] = QObject::connect(&link, &agent::LanClientServiceImpl::messageReceived, _context.get(),
                                               [this, spaceId](const agent::LanMessage &message) {
                                                   // The returned task is dropped; the coroutine runs
                                                   // on by itself, which works because handleLanMessage
                                                   // takes its arguments by value and so keeps its own
                                                   // copies after the signal's reference has ended.
                                                   handleLanMessage(spaceId, message);
                                               });
    LogUtil::info(QStringLiteral("[LanSync] 已订阅空间 ") + spaceId + QStringLiteral(" 的 LAN 同步消息"));
}

QCoro::Task<void> LanSyncService::handleLanMessage(QString spaceId, agent::LanMessage message)
{
    try {
        // Skips other message types, this space's own messages and empty ones before any parsing.
        // The content test also makes the dereference of message.content below valid.
        if (message.type != agent::LanMessageType::zoltbakSync || message.fromId.value_or(QString()) == spaceId
            || message.content.value_or(QString()).isEmpty())
            co_return;
        const ZoltbakSyncMessage sync = ZoltbakSyncMessage::fromJson(base::parseJson(*message.content));
        if (sync.type != ZoltbakMessageType::dataUpdate || !sync.dataList || sync.dataList->empty())
            co_return;
        const auto receiver = _receivers.find(spaceId);
        if (receiver == _receivers.end())
            co_return;
        backup::ZoltbakMessage wrapped;
        wrapped.uuid = message.id.value_or(QString());
        // The receiver gets the original JSON text, not the parsed sync, which serves here for the
        // checks and the log line.
        wrapped.content = message.content;
        wrapped.timestamp = message.timestampMs();
        // The end of each message merges its rows and rebuilds the tag
        // relations before the next one arrives.
        const std::shared_ptr<ZoltbakMessageReceiver> target = receiver->second;
        // The local shared_ptr keeps the receiver alive across both awaits, even if the map is
        // cleared while this coroutine is suspended.
        co_await target->onMessage(std::move(wrapped));
        co_await target->onMessageEnd();
        LogUtil::info(QStringLiteral("[LanSync] 收到同步消息: dataType=") + sync.dataType.value_or(QStringLiteral("null"))
                      + QStringLiteral(", 数据量=") + QString::number(sync.dataList->size())
                      + QStringLiteral(", fromDevice=") + message.fromId.value_or(QString()));
    } catch (const std::exception &e) {
        LogUtil::error(QStringLiteral("[LanSync] 处理 LAN 同步消息失败: ") + what(e));
    }
}

} // namespace tavrio
