#include "local_store/src/services/local_duvu_zir_content_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/pending_push_journal.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"
#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/query_records.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

#include <QHash>
#include <QSet>

#include <algorithm>

using cloud_client::ZoltResponse;

namespace local_store {

namespace {
const QString kContent = QStringLiteral("zolt_doc_node_content");

QCoro::Task<std::optional<base::RowMap>> firstRow(QString path, QString text, QList<base::SqlValue> args)
{
    const auto rows = co_await queryRows(path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<std::optional<LocalDuvuZirContentService::Node>> nodeByUuid(QString path, QString uuid)
{
    const QString text = QStringLiteral("SELECT * FROM zolt_doc_node WHERE uuid = ? AND deleted = 0 LIMIT 1");
    QList<base::SqlValue> argsrow{uuid};
    const auto row = co_await firstRow(path, text, std::move(argsrow));
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::docNodeFromMap(*row);
}

QCoro::Task<std::optional<LocalDuvuZirContentService::Content>> contentByNode(QString path, QString uuid)
{
    const QString text = QStringLiteral(
        "SELECT * FROM zolt_doc_node_content WHERE docNodeId = ? AND deleted = 0 LIMIT 1");
    QList<base::SqlValue> argsrow{uuid};
    const auto row = co_await firstRow(path, text, std::move(argsrow));
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::docNodeContentFullFromMap(*row);
}
} // namespace

LocalDuvuZirContentService::LocalDuvuZirContentService(QString path) : _path(std::move(path)) {}

LocalDuvuZirContentService &LocalDuvuZirContentService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalDuvuZirContentService>::get(localUserKey(databasePath),
                                                        [&] { return new LocalDuvuZirContentService(databasePath); });
}

void LocalDuvuZirContentService::resetForTesting()
{
    InstanceMap<LocalDuvuZirContentService>::reset();
}

QCoro::Task<std::optional<LocalDuvuZirContentService::Node>> LocalDuvuZirContentService::queryNode(QString uuid)
{
    if (uuid.isEmpty())
        return readyTask(std::optional<Node>{});
    return nodeByUuid(_path, std::move(uuid));
}

QCoro::Task<std::optional<LocalDuvuZirContentService::Content>> LocalDuvuZirContentService::queryNodeContent(
    QString nodeUuid)
{
    if (nodeUuid.isEmpty())
        return readyTask(std::optional<Content>{});
    return contentByNode(_path, std::move(nodeUuid));
}

QCoro::Task<ZoltResponse> LocalDuvuZirContentService::updateDocNodeContent(Content content, Content *written,
                                                                           std::optional<Content> *replaced)
{
    const qint64 savedMs = base::Clock::current().nowMs();
    const auto now = base::DateTime::fromMs(savedMs);
    if (!content.id)
        content.userId = 0;
    const QString nodeId = content.docNodeId.value_or(QString());
    const QString findText = QStringLiteral("SELECT * FROM zolt_doc_node_content WHERE docNodeId = ? LIMIT 1");
    QList<base::SqlValue> argsstored{nodeId};
    const auto stored = co_await firstRow(_path, findText, std::move(argsstored));
    // The node's row, deleted or not: its title, place and tags are the document's. An
    // editor's copy of the content may predate a move, a rename or a tag another device
    // gave the node, and must not take them back.
    std::optional<base::RowMap> node;
    if (!nodeId.isEmpty()) {
        const QString nodeText = QStringLiteral(
            "SELECT uuid, title, docGroupId, docRepoId, tags FROM zolt_doc_node WHERE uuid = ? LIMIT 1");
        QList<base::SqlValue> argsnode{nodeId};
        node = co_await firstRow(_path, nodeText, std::move(argsnode));
    }
    if (node) {
        // A node row without a place or a title (an old one) leaves the content's own.
        for (const auto &[column, field] : {std::pair{QStringLiteral("title"), &Content::title},
                                            std::pair{QStringLiteral("docGroupId"), &Content::docGroupId},
                                            std::pair{QStringLiteral("docRepoId"), &Content::docRepoId}})
            if (const auto value = node->optText(column))
                content.*field = value;
        content.tags = node->optText(QStringLiteral("tags"));
    }
    std::optional<Content> before;
    SqlBatch batch;
    if (!stored) {
        content.userId = 0;
        if (!content.createTime)
            content.createTime = now;
        if (!content.updateTime)
            content.updateTime = now;
        content.deleted = false;
        batch.insert(kContent, ModelConverter::docNodeContentFullToMap(content), base::sql::Conflict::Replace);
    } else {
        before = ModelConverter::docNodeContentFullFromMap(*stored);
        content.updateTime = now;
        // The node keeps the uuid of its row: a device that pushed the caller's own uuid
        // would give every other device a second row for the one node.
        content.uuid = before->uuid;
        base::RowMap row = ModelConverter::docNodeContentFullToMap(content);
        const base::SqlValue id = stored->value(QStringLiteral("id"));
        row.set(QStringLiteral("id"), id);
        batch.update(kContent, row, QStringLiteral("id = ? AND docNodeId = ?"), {id, nodeId});
    }
    co_await commitBatch(_path, std::move(batch));
    if (written)
        *written = content;
    if (replaced)
        *replaced = before;
    if (!nodeId.isEmpty()) {
        const QStringList names = LocalTagService::splitTagsText(content.tags);
        const QString type = QStringLiteral("doc_node");
        co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, type, nodeId);
    }
    if (before && !nodeId.isEmpty()) {
        if (node) {
            SqlBatch versions;
            if (!(co_await isSavedVersion(nodeId, before->updateTime)))
                versions.insert(QStringLiteral("zolt_doc_node_content_record"),
                                ModelConverter::docNodeContentRecordToMap(versionOf(*before, before->updateTime)),
                                base::sql::Conflict::Replace);
            versions.insert(QStringLiteral("zolt_doc_node_content_record"),
                            ModelConverter::docNodeContentRecordToMap(versionOf(content, now)),
                            base::sql::Conflict::Replace);
            co_await commitBatch(_path, std::move(versions));
        }
    }
    ZoltResponse r;
    r.code = 200;
    co_return r;
}

namespace {

qint64 timeOf(const LocalDuvuZirContentService::Content &c)
{
    return c.updateTime ? c.updateTime->ms() : 0;
}

} // namespace

QCoro::Task<QList<LocalDuvuZirContentService::Content>> LocalDuvuZirContentService::oneRowPerNode(
    QList<Content> received, QList<Content> *replacedHere)
{
    QList<Content> out;
    QStringList order;
    QHash<QString, QList<Content>> byNode;
    for (Content &row : received) {
        const QString node = row.docNodeId.value_or(QString());
        if (node.isEmpty()) {
            out << std::move(row);
            continue;
        }
        if (!byNode.contains(node))
            order << node;
        byNode[node] << std::move(row);
    }
    // The nodes' rows here, looked up in chunks: a first sync brings thousands.
    QHash<QString, QList<Content>> stored;
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < order.size(); at += kChunk) {
        const QStringList chunk = order.mid(at, kChunk);
        QList<base::SqlValue> args;
        for (const QString &node : chunk)
            args << node;
        const QString text = QStringLiteral("SELECT * FROM zolt_doc_node_content WHERE docNodeId IN (")
                             + base::sql::placeholders(chunk.size()) + u')';
        for (const base::RowMap &row : co_await queryRows(_path, text, std::move(args))) {
            Content c = ModelConverter::docNodeContentFullFromMap(row);
            stored[c.docNodeId.value_or(QString())] << std::move(c);
        }
    }
    SqlBatch batch;
    batch.markReceived();
    for (const QString &node : order) {
        QList<Content> rows = byNode.take(node);
        const QList<Content> local = stored.value(node);
        QSet<QString> uuids;
        for (const Content &c : std::as_const(local))
            uuids.insert(c.uuid.toString());
        for (const Content &c : std::as_const(rows))
            uuids.insert(c.uuid.toString());
        if (uuids.size() <= 1) {
            out << rows;
            continue;
        }
        const QString kept = *std::min_element(uuids.begin(), uuids.end());
        // The newest version of all; of two as new, the one under the lesser uuid, so that
        // both devices choose alike.
        QList<Content> all = rows + local;
        const auto newest = std::max_element(all.begin(), all.end(), [](const Content &x, const Content &y) {
            return timeOf(x) != timeOf(y) ? timeOf(x) < timeOf(y) : x.uuid.toString() > y.uuid.toString();
        });
        Content winner = *newest;
        const bool winnerIsLocal = newest - all.begin() >= rows.size();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.begin() + i == newest)
                continue;
            const Content &other = all[i];
            if (timeOf(other) == timeOf(winner) && other.docNodeContent == winner.docNodeContent)
                continue;
            if (replacedHere && i >= rows.size() && !winnerIsLocal && other.docNodeContent != winner.docNodeContent)
                replacedHere->append(other);
            if (!(co_await isSavedVersion(node, other.updateTime)))
                batch.insert(QStringLiteral("zolt_doc_node_content_record"),
                             ModelConverter::docNodeContentRecordToMap(versionOf(other, other.updateTime)),
                             base::sql::Conflict::Replace);
        }
        batch.execute(QStringLiteral("DELETE FROM zolt_doc_node_content WHERE docNodeId = ? AND uuid != ?"),
                      {node, kept});
        const bool storedAlready = winnerIsLocal && winner.uuid.toString() == kept;
        if (!storedAlready) {
            winner.uuid = cloud_client::UuidValue(kept);
            winner.userId = 0;
            batch.insert(kContent, ModelConverter::docNodeContentFullToMap(winner), base::sql::Conflict::Replace);
        }
    }
    if (batch.size() > 0)
        co_await commitBatch(_path, std::move(batch));
    co_return out;
}

QCoro::Task<QList<LocalDuvuZirContentService::Content>> LocalDuvuZirContentService::followNodes(QStringList nodeIds,
                                                                                                bool received)
{
    nodeIds.removeAll(QString());
    nodeIds.removeDuplicates();
    if (nodeIds.isEmpty())
        co_return QList<Content>{};
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [nodeIds, received](SQLite::Database &raw) {
        std::optional<PendingPushJournal::ReceivedWrites> quiet;
        if (received)
            quiet.emplace(raw);
        return base::sql::transaction(raw, [&] {
            QList<Content> out;
            constexpr qsizetype kChunk = 400;
            for (qsizetype at = 0; at < nodeIds.size(); at += kChunk) {
                const QStringList part = nodeIds.mid(at, kChunk);
                base::sql::Args args;
                for (const QString &id : part)
                    args << id;
                const QString marks = base::sql::placeholders(part.size());
                // The node's row, deleted or not, is what the document is.
                const QString stale = QStringLiteral("FROM zolt_doc_node_content c JOIN zolt_doc_node n ON n.uuid = "
                                                     "c.docNodeId WHERE c.docNodeId IN (")
                                      + marks
                                      + QStringLiteral(
                                          ") AND ((n.title IS NOT NULL AND c.title IS NOT n.title) OR (n.docGroupId "
                                          "IS NOT NULL AND c.docGroupId IS NOT n.docGroupId) OR (n.docRepoId IS NOT "
                                          "NULL AND c.docRepoId IS NOT n.docRepoId) OR c.tags IS NOT n.tags)");
                const auto rows = base::sql::query(raw, QStringLiteral("SELECT c.uuid AS uuid ") + stale, args);
                if (rows.isEmpty())
                    continue;
                base::sql::Args changed;
                for (const base::RowMap &row : rows)
                    changed << row.requireText(QStringLiteral("uuid"));
                const QString changedMarks = base::sql::placeholders(changed.size());
                base::sql::execute(
                    raw,
                    QStringLiteral(
                        "UPDATE zolt_doc_node_content SET "
                        "title = COALESCE((SELECT n.title FROM zolt_doc_node n WHERE n.uuid = docNodeId), title), "
                        "docGroupId = COALESCE((SELECT n.docGroupId FROM zolt_doc_node n WHERE n.uuid = docNodeId), "
                        "docGroupId), "
                        "docRepoId = COALESCE((SELECT n.docRepoId FROM zolt_doc_node n WHERE n.uuid = docNodeId), "
                        "docRepoId), "
                        "tags = (SELECT n.tags FROM zolt_doc_node n WHERE n.uuid = docNodeId) "
                        "WHERE uuid IN (")
                        + changedMarks + u')',
                    changed);
                for (const base::RowMap &row : base::sql::query(
                         raw,
                         QStringLiteral("SELECT * FROM zolt_doc_node_content WHERE uuid IN (") + changedMarks + u')',
                         changed))
                    out << ModelConverter::docNodeContentFullFromMap(row);
            }
            return out;
        });
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> LocalDuvuZirContentService::keepVersions(QList<Content> versions)
{
    SqlBatch batch;
    for (const Content &version : versions) {
        const QString node = version.docNodeId.value_or(QString());
        if (node.isEmpty() || co_await isSavedVersion(node, version.updateTime))
            continue;
        batch.insert(QStringLiteral("zolt_doc_node_content_record"),
                     ModelConverter::docNodeContentRecordToMap(versionOf(version, version.updateTime)),
                     base::sql::Conflict::Replace);
    }
    if (batch.size() > 0)
        co_await commitBatch(_path, std::move(batch));
}

QCoro::Task<QList<LocalDuvuZirContentService::Content>> LocalDuvuZirContentService::queryVersions(QString nodeUuid)
{
    if (nodeUuid.isEmpty())
        co_return QList<Content>{};
    // A version row holds a content's columns and two of its own; the version text is the
    // save time, which orders them as a number.
    co_return co_await queryRecords(
        _path,
        QStringLiteral("SELECT * FROM zolt_doc_node_content_record WHERE docNodeId = ? AND deleted = 0 "
                       "ORDER BY CAST(version AS INTEGER) DESC, createTime DESC"),
        {nodeUuid}, &ModelConverter::docNodeContentFullFromMap);
}

QCoro::Task<bool> LocalDuvuZirContentService::isSavedVersion(QString nodeId, std::optional<base::DateTime> time)
{
    if (!time)
        co_return false;
    const QString text = QStringLiteral(
        "SELECT uuid FROM zolt_doc_node_content_record WHERE docNodeId = ? AND version = ? LIMIT 1");
    QList<base::SqlValue> args{nodeId, QString::number(time->ms())};
    co_return (co_await firstRow(_path, text, std::move(args))).has_value();
}

cloud_client::DuvuZirNodeContentRecord LocalDuvuZirContentService::versionOf(const Content &content,
                                                                             std::optional<base::DateTime> time)
{
    cloud_client::DuvuZirNodeContentRecord record;
    record.uuid = cloud_client::UuidValue::generate();
    record.docContentId = content.uuid.toString();
    record.docNodeId = content.docNodeId;
    record.docRepoId = content.docRepoId;
    record.docGroupId = content.docGroupId;
    record.docNodeContent = content.docNodeContent;
    record.textContent = content.textContent;
    record.previewContent = content.previewContent;
    record.images = content.images;
    record.version = time ? QString::number(time->ms()) : QString();
    record.createTime = time;
    record.userId = std::nullopt;
    return record;
}

QCoro::Task<QList<LocalDuvuZirContentService::Content>> LocalDuvuZirContentService::searchDocByKeyword(
    std::optional<QString> groupUuid, std::optional<QString> repoUuid, QString keyword, std::optional<int> limit)
{
    if (keyword.isEmpty())
        return readyTask(QList<Content>{});
    return search(std::move(groupUuid), std::move(repoUuid), std::move(keyword), limit);
}

QCoro::Task<QList<LocalDuvuZirContentService::Content>> LocalDuvuZirContentService::search(
    std::optional<QString> groupUuid, std::optional<QString> repoUuid, QString keyword, std::optional<int> limit)
{
    QList<Content> out;
    const QString reposText = QStringLiteral("SELECT uuid FROM zolt_doc_repository WHERE deleted = 0");
    QList<base::SqlValue> noArgs;
    const auto repoRows = co_await queryRows(_path, reposText, std::move(noArgs));
    QList<base::SqlValue> args;
    for (const base::RowMap &r : repoRows)
        if (auto u = r.optText(QStringLiteral("uuid")))
            args << *u;
    if (args.isEmpty())
        co_return out;
    // A document or group deleted softly keeps its content row live: its text
    // is found only while the node and its group are.
    QString text = QString(
        QStringLiteral("SELECT * FROM zolt_doc_node_content c WHERE deleted = 0 AND docRepoId IN (")
        + base::sql::placeholders(args.size())
        + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM zolt_doc_node n WHERE n.uuid = c.docNodeId "
                         "AND n.deleted = 1) AND NOT EXISTS (SELECT 1 FROM zolt_doc_group g WHERE "
                         "g.uuid = c.docGroupId AND g.deleted = 1)"));
    if (repoUuid && !repoUuid->isEmpty()) {
        text += QStringLiteral(" AND docRepoId = ?");
        args << *repoUuid;
    }
    if (groupUuid && !groupUuid->isEmpty()) {
        text += QStringLiteral(" AND docGroupId = ?");
        args << *groupUuid;
    }
    text += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR textContent LIKE ? ESCAPE '\\' OR previewContent LIKE ? "
                           "ESCAPE '\\' OR docNodeContent LIKE ? ESCAPE '\\')");
    const QString pattern = likePattern(keyword);
    args << pattern << pattern << pattern << pattern;
    text += QStringLiteral(" ORDER BY createTime DESC");
    if (limit) {
        text += QStringLiteral(" LIMIT ?");
        args << qint64(*limit);
    }
    co_return co_await queryRecords(_path, text, std::move(args), &ModelConverter::docNodeContentFullFromMap);
}

} // namespace local_store
