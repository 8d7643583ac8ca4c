/*
 * Rebuilds block lines from the rows still stored, for time spans whose block is gone. For each
 * merged kind with a table and a pushed form it reads pages through readPushedRows, keeps the rows
 * whose time falls in a span and wraps them as type and content. Each page is its own database
 * job, and lines gather in kind order, then rowid order.
 */
#include "app/service/sync/lost_block_rows.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/pushed_rows.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"
#include "base/json_util.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

namespace tavrio {

namespace {

constexpr int kPageSize = 500;

} // namespace

QCoro::Task<QStringList> lostBlockRows(QString spaceId, QList<QPair<QDateTime, QDateTime>> spans)
{
    QList<QPair<qint64, qint64>> ms;
    // Spans become epoch milliseconds once, the unit rowTime is compared in, and the job carries
    // its own copy of the list.
    for (const auto &[from, to] : std::as_const(spans))
        ms.append({from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch()});
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    auto db = co_await local_store::LocalDatabase::getInstance(path);
    QStringList lines;
    // Every kind the other devices take in.
    for (const DataKind *kind : DataKindRegistry::instance().mergedKinds()) {
        // readPushedRows throws for such kinds, so they are passed over here.
        if (!kind->record || !kind->record->pushed || kind->table.isEmpty())
            continue;
        for (int page = 0;; ++page) {
            const qint64 offset = qint64(page) * kPageSize;
            // Filtered in the job: only the page's lines come back.
            auto readPage = [kind, offset, ms](SQLite::Database &database) {
                // The rowid order gives the pages a fixed sequence; without it, LIMIT and OFFSET
                // could repeat or miss rows between pages.
                const std::vector<PushedRow> rows = readPushedRows(database, *kind, QString(),
                                                                   {qint64(kPageSize), offset},
                                                                   QStringLiteral("ORDER BY k.rowid LIMIT ? OFFSET ?"));
                QStringList found;
                for (PushedRow row : rows) {
                    if (row.error)
                        continue;
                    const qint64 time = ZoltbakRowMergeHelper::rowTime(row.row);
                    const bool inSpan = std::any_of(ms.begin(), ms.end(), [time](const QPair<qint64, qint64> &span) {
                        // The end is exclusive: with spans [100, 200) and [200, 300), a row at 200
                        // matches the second alone. A row inside overlapping spans still gives one
                        // line.
                        return time >= span.first && time < span.second;
                    });
                    if (!inSpan)
                        continue;
                    // Where a file lies on this device is no other device's business.
                    if (kind->type == ZoltbakDataType::file && row.row.is_object() && row.row.contains("path"))
                        row.row["path"] = nullptr;
                    base::Json line = base::Json::object();
                    line["type"] = base::toStd(kind->wireName);
                    // The row is nested as a JSON string, not as an object. The replace handler
                    // swaps invalid UTF-8 for a substitute character, where the default would
                    // throw and lose the whole run.
                    line["content"] = row.row.dump(-1, ' ', false, base::Json::error_handler_t::replace);
                    found << base::jsonToString(line);
                }
                // Judged by rows read, not rows kept, since a full page may hold no match. With
                // 1200 rows the pages hold 500, 500 and 200, and the third ends the loop; with
                // exactly 1000 a third, empty page does.
                return qMakePair(found, rows.size() == std::size_t(kPageSize));
            };
            const auto [found, more] = co_await db->run(std::move(readPage));
            lines += found;
            if (!more)
                break;
        }
    }
    base::printLine(QStringLiteral("重新打包丢失的数据文件中的数据: 共 ") + QString::number(lines.size())
                    + QStringLiteral(" 条"));
    co_return lines;
}

} // namespace tavrio
