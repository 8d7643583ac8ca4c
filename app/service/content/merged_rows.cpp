#include "app/service/content/merged_rows.h"

#include "app/service/content/row_readers.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zolt_model_convert.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "local_store/src/services/local_zolt_note_service.h"

namespace tavrio::content {

namespace {

// Written before the winners, so a failure keeps the local row as it is.
QCoro::Task<void> keepReplacedVersions(QString spaceId, ZoltbakDataType type, std::vector<base::Json> versions)
{
    ZoltModelConvert::convertToVoMap(type, versions);
    if (type != ZoltbakDataType::note) {
        for (const auto &row : versions)
            base::printLine(QStringLiteral("本机版本被其他设备的版本替换(") + zoltbakDataTypeName(type)
                            + QStringLiteral("): ") + base::fromStd(row.find("uuid") != row.end() ? row["uuid"].dump() : "null"));
        co_return;
    }
    QList<cloud_client::ZoltNote> notes = recordsOf<cloud_client::ZoltNote>(versions);
    QStringList ids;
    QStringList titles;
    for (const auto &note : notes) {
        ids << note.uuid.toString();
        titles << note.title.value_or(QString());
    }
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_await local_store::LocalZoltNoteService::getInstance(path).keepConflictVersions(std::move(notes));
    SyncConflictNotices::instance().report(spaceId, ids, titles);
}

} // namespace

QCoro::Task<std::vector<base::Json>> mergeWinners(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    rows = readableRows(type, std::move(rows));
    if (rows.empty())
        co_return rows;
    auto outcome = co_await ZoltbakRowMergeHelper::getInstance(spaceId).mergeBatch(type, std::move(rows));
    std::vector<base::Json> winners;
    winners.reserve(outcome.rows.size());
    for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
        if (outcome.changed[i])
            winners.push_back(std::move(outcome.rows[i]));
    }
    if (!outcome.replacedLocal.empty())
        co_await keepReplacedVersions(spaceId, type, std::move(outcome.replacedLocal));
    ZoltModelConvert::convertToVoMap(type, winners);
    co_return winners;
}

} // namespace tavrio::content
