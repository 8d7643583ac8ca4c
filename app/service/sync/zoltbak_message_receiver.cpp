#include "app/service/sync/zoltbak_message_receiver.h"

#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "base/console.h"
#include "base/error.h"
#include "base/outside_json.h"

namespace tavrio {

ZoltbakMessageReceiver::ZoltbakMessageReceiver(QString spaceId, ReceivedRowsMerger merger)
    : _spaceId(std::move(spaceId)), _merger(std::move(merger))
{
}

QCoro::Task<bool> ZoltbakMessageReceiver::onMessage(backup::ZoltbakMessage message)
{
    const QString content = message.content.value_or(QString());
    if (content.isEmpty())
        co_return false;
    ZoltbakSyncMessage syncMessage;
    try {
        const base::Json json = base::parseOutsideJson(content);
        if (!json.is_object())
            throw std::invalid_argument("content is no JSON object");
        syncMessage = ZoltbakSyncMessage::fromJson(json);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("解析同步消息失败: ") + base::errorMessage(e));
        co_return false;
    }
    if (syncMessage.type != ZoltbakMessageType::dataUpdate || !syncMessage.dataList || syncMessage.dataList->empty()
        || !syncMessage.dataType)
        co_return true;

    const QString typeName = *syncMessage.dataType;
    if (const auto type = zoltbakDataTypeFromName(typeName))
        _tagTargets.collect(*type, *syncMessage.dataList);
    if (_buffers.append(typeName, std::move(*syncMessage.dataList)) >= kFlushSize)
        co_await dealMessages(typeName);
    co_return true;
}

QCoro::Task<void> ZoltbakMessageReceiver::onMessageEnd()
{
    const QStringList names = _buffers.typeNames();
    for (const QString &name : names)
        co_await dealMessages(name);
    if (!_tagTargets.isEmpty())
        co_await _tagTargets.rebuild(_spaceId);
}

QCoro::Task<void> ZoltbakMessageReceiver::dealMessages(QString typeName)
{
    std::vector<base::Json> rows = _buffers.take(typeName);
    if (rows.empty())
        co_return;
    const auto type = zoltbakDataTypeFromName(typeName);
    if (!type) {
        base::printLine(QStringLiteral("未知的备份类型: ") + typeName);
        co_return;
    }
    if (!isMergedKind(*type)) {
        base::printLine(QStringLiteral("暂不支持的备份类型: ") + typeName);
    } else {
        try {
            co_await _merger(_spaceId, *type, rows);
        } catch (const UnreadableRowsError &) {
            // Each was logged and the others are in; the block that holds
            // them says so in the sync's status.
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("合并 dataList 数据失败: ") + base::errorMessage(e));
        }
    }
    DataChangeHub::markReceived(*type);
    try {
        co_await DataChangeNotifier::instance().notifyUpdate(*type, std::move(rows));
    } catch (const std::exception &) {
        // Listeners' failures never stop a sync.
    }
}

} // namespace tavrio
