#include "app/service/sync/zoltbak_message_receiver.h"

#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "backup/src/utils/content_limits.h"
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
    // Every kind is merged before the first failure is told.
    std::exception_ptr failure;
    const QStringList names = _buffers.typeNames();
    for (const QString &name : names) {
        try {
            co_await dealMessages(name);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (!_tagTargets.isEmpty())
        co_await _tagTargets.rebuild(_spaceId);
    if (failure)
        std::rethrow_exception(failure);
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
    // Rows not taken fail the message, so its file is not read as done:
    // rows that could not be read are read again once the file changes, a
    // merge that failed at the next pass.
    std::exception_ptr failure;
    if (!isMergedKind(*type)) {
        base::printLine(QStringLiteral("暂不支持的备份类型: ") + typeName);
    } else {
        try {
            co_await _merger(_spaceId, *type, rows);
        } catch (const UnreadableRowsError &e) {
            failure = std::make_exception_ptr(backup::UnreadableContentError(e.message()));
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("合并 dataList 数据失败: ") + base::errorMessage(e));
            failure = std::make_exception_ptr(base::Error(QStringLiteral("其中的数据未能写入本机（") + typeName
                                                          + QStringLiteral("）：") + base::errorMessage(e)));
        }
    }
    DataChangeHub::markReceived(*type);
    try {
        co_await DataChangeNotifier::instance().notifyUpdate(*type, std::move(rows));
    } catch (const std::exception &) {
        // Listeners' failures never stop a sync.
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tavrio
