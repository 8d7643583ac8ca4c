#include "local_store/src/services/local_zolt_link_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"

#include "base/clock.h"

namespace local_store {

namespace {
const QString kSet = QStringLiteral("zolt_link_set");
const QString kLink = QStringLiteral("zolt_link");

template<typename Record>
void stampNew(Record &r)
{
    r.userId = 0;
    const auto now = base::DateTime::fromMs(base::Clock::current().nowMs());
    if (!r.createTime)
        r.createTime = now;
    if (!r.updateTime)
        r.updateTime = now;
}

QCoro::Task<std::optional<base::RowMap>> liveRow(QString path, QString table, QString uuid)
{
    const QString text = QString(QStringLiteral("SELECT * FROM ") + table
                                 + QStringLiteral(" WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1"));
    QList<base::SqlValue> args{uuid, qint64(0)};
    const auto rows = co_await queryRows(path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

template<typename Record, typename Encode>
QCoro::Task<void> insertBatch(const QString &path, const QString &table, QList<Record> records, Encode encode)
{
    if (records.isEmpty())
        return doneTask();
    SqlBatch batch;
    batch.markReceived();
    for (Record &r : records) {
        r.userId = 0;
        batch.insert(table, encode(r), base::sql::Conflict::Replace);
    }
    return commitBatch(path, std::move(batch));
}
} // namespace

LocalZoltLinkService::LocalZoltLinkService(QString path)
    : _path(std::move(path))
{
}

LocalZoltLinkService &LocalZoltLinkService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltLinkService>::get(localUserKey(databasePath), [&] { return new LocalZoltLinkService(databasePath); });
}

void LocalZoltLinkService::resetForTesting()
{
    InstanceMap<LocalZoltLinkService>::reset();
}

QCoro::Task<LocalZoltLinkService::LinkSet> LocalZoltLinkService::createLinkSet(LinkSet set)
{
    stampNew(set);
    SqlBatch batch;
    batch.insert(kSet, ModelConverter::linkSetToMap(set), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    co_return set;
}

QCoro::Task<void> LocalZoltLinkService::updateLinkSet(LinkSet set)
{
    set.userId = 0;
    set.updateTime = base::DateTime::fromMs(base::Clock::current().nowMs());
    SqlBatch batch;
    batch.update(kSet, ModelConverter::linkSetToMap(set), QStringLiteral("uuid = ? AND userId = ?"), {set.uuid.toString(), qint64(0)});
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltLinkService::deleteLinkSet(QString uuid)
{
    const qint64 now = base::Clock::current().nowMs();
    const QString links = QStringLiteral("UPDATE zolt_link SET deleted = 1, deleteTime = ? WHERE linkSetId = ? AND deleted = 0 AND userId = ?");
    QList<base::SqlValue> linkArgs{now, uuid, qint64(0)};
    co_await executeSql(_path, links, std::move(linkArgs));
    const QString set = QStringLiteral("UPDATE zolt_link_set SET deleted = 1, deleteTime = ? WHERE uuid = ? AND userId = ?");
    QList<base::SqlValue> setArgs{now, uuid, qint64(0)};
    co_await executeSql(_path, set, std::move(setArgs));
}

QCoro::Task<std::optional<LocalZoltLinkService::LinkSet>> LocalZoltLinkService::queryLinkSet(QString uuid)
{
    const auto row = co_await liveRow(_path, kSet, uuid);
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::linkSetFromMap(*row);
}

QCoro::Task<QList<LocalZoltLinkService::LinkSet>> LocalZoltLinkService::queryLinkSetList(QString keyword, QStringList tagTexts,
                                                                                        std::optional<qint64> beforeTime)
{
    QString text = QStringLiteral("SELECT * FROM zolt_link_set WHERE deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{qint64(0)};
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    if (!tagTexts.isEmpty()) {
        QStringList likes;
        for (const QString &t : tagTexts) {
            likes << QStringLiteral("tags LIKE ? ESCAPE '\\'");
            args << likePattern(t);
        }
        text += QString(QStringLiteral(" AND (") + likes.join(QStringLiteral(" AND ")) + QStringLiteral(")"));
    }
    if (beforeTime) {
        text += QStringLiteral(" AND createTime < ?");
        args << *beforeTime;
    }
    text += QStringLiteral(" ORDER BY top DESC, createTime DESC LIMIT 500");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<LinkSet> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::linkSetFromMap(r);
    co_return out;
}

QCoro::Task<LocalZoltLinkService::Link> LocalZoltLinkService::createLink(Link link)
{
    stampNew(link);
    SqlBatch batch;
    batch.insert(kLink, ModelConverter::linkToMap(link), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    co_return link;
}

QCoro::Task<void> LocalZoltLinkService::deleteLink(QString uuid)
{
    const QString text = QStringLiteral("UPDATE zolt_link SET deleted = 1, deleteTime = ? WHERE uuid = ? AND userId = ?");
    QList<base::SqlValue> args{base::Clock::current().nowMs(), uuid, qint64(0)};
    co_await executeSql(_path, text, std::move(args));
}

QCoro::Task<std::optional<LocalZoltLinkService::Link>> LocalZoltLinkService::queryLink(QString uuid)
{
    const auto row = co_await liveRow(_path, kLink, uuid);
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::linkFromMap(*row);
}

QCoro::Task<QList<LocalZoltLinkService::Link>> LocalZoltLinkService::queryLinkList(QString linkSetUuid, QString keyword)
{
    QString text = QStringLiteral("SELECT * FROM zolt_link WHERE linkSetId = ? AND deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{linkSetUuid, qint64(0)};
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    text += QStringLiteral(" ORDER BY orderIndex ASC, createTime DESC");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Link> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::linkFromMap(r);
    co_return out;
}

QCoro::Task<void> LocalZoltLinkService::batchInsertLinkSets(QList<LinkSet> sets)
{
    return insertBatch(_path, kSet, std::move(sets), &ModelConverter::linkSetToMap);
}

QCoro::Task<void> LocalZoltLinkService::batchInsertLinks(QList<Link> links)
{
    return insertBatch(_path, kLink, std::move(links), &ModelConverter::linkToMap);
}

} // namespace local_store
