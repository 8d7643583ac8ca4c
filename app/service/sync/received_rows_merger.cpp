#include "app/service/sync/received_rows_merger.h"

#include "app/service/log/log_util.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"
#include "local_store/src/services/local_zolt_note_service.h"

namespace tavrio {

UnreadableRowsError::UnreadableRowsError(int count, QString first)
    : base::Error(QString::number(count) + QStringLiteral(" 条数据无法读取，已跳过，首条: ") + first), count(count),
      first(std::move(first))
{
}

QCoro::Task<void> mergeReceivedRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    const DataKind &kind = DataKindRegistry::instance().kind(type);
    const DataKindMergeHandler &merge = kind.merge;
    if (!merge)
        co_return;
    int unreadable = 0;
    QString first;
    std::erase_if(rows, [&](const base::Json &row) {
        const auto reason = kind.unreadableReason(row);
        if (!reason)
            return false;
        const auto uuid = row.is_object() ? row.find("uuid") : row.end();
        const QString id = uuid != row.end() && uuid->is_string() ? base::fromStd(uuid->get<std::string>())
                                                                  : QStringLiteral("(无)");
        LogUtil::error(QStringLiteral("跳过无法读取的数据行(") + kind.wireName + QStringLiteral("): uuid=") + id
                       + QStringLiteral(", 原因: ") + *reason);
        if (unreadable++ == 0)
            first = kind.wireName + u' ' + id + QStringLiteral(": ") + *reason;
        return true;
    });
    if (rows.empty()) {
        if (unreadable > 0)
            throw UnreadableRowsError(unreadable, first);
        co_return;
    }
    // Rows a device's message brings are merged outside any download, so the
    // exit (and a test's end) waits for them before the services go.
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("received rows merge ")
                                                                       + spaceId);
    if (type == ZoltbakDataType::note) {
        // A device taking a whole space into an empty note table builds the
        // search index once, when the download ends, not once per row.
        try {
            const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
            co_await local_store::LocalZoltNoteService::getInstance(path).holdSearchIndexWhileEmpty();
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("笔记搜索索引保持失败: ") + base::errorMessage(e));
        }
    }
    // Merged into the merge store but not written to their table, the rows
    // would read as merged already when they come again.
    QStringList keys;
    keys.reserve(qsizetype(rows.size()));
    for (const base::Json &row : rows)
        keys << ZoltbakRowMergeHelper::rowKey(type, row);
    std::exception_ptr failure;
    try {
        co_await merge(spaceId, std::move(rows));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            co_await ZoltbakRowMergeHelper::getInstance(spaceId).markUnapplied(std::move(keys));
        } catch (const std::exception &e) {
            LogUtil::error(QStringLiteral("记录未写入的合并数据失败: ") + base::errorMessage(e));
        }
        std::rethrow_exception(failure);
    }
    if (unreadable > 0)
        throw UnreadableRowsError(unreadable, first);
}

QCoro::Task<void> restoreHeldNoteSearch(QString spaceId)
{
    try {
        const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
        co_await local_store::LocalZoltNoteService::getInstance(path).restoreSearchIndex();
    } catch (const std::exception &e) {
        // Searches still scan the rows; the next start builds the index.
        base::printLine(QStringLiteral("笔记搜索索引重建失败: ") + base::errorMessage(e));
    }
}

} // namespace tavrio
