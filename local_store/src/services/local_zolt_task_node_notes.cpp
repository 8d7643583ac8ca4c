/*
 * Stores the text notes of task nodes in two tables: zolt_task_node_note_record holds the entries
 * with their text, and a node's row in zolt_task_node_note names the entry to show in its
 * recordId. Reading follows that pointer. Creating adds an entry and then moves the pointer, while
 * updating rewrites the named entry in place and falls back to creating when none is named.
 * Merging settles received entries against stored ones and gathers all writes, pointer moves
 * included, into one batch committed at the end. Every query here is bound to userId 0.
 */
#include "local_store/src/services/local_zolt_task_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_tag_service.h"

#include "base/clock.h"

#include <QTimeZone>

#include <cmath>

using cloud_client::ZoltPageRequest;
using cloud_client::ZoltResponse;

namespace local_store {

namespace {
qint64 nowMs()
{
    return base::Clock::current().nowMs();
}
base::DateTime nowTime()
{
    return base::DateTime::fromMs(nowMs());
}
// Meant for queries that want a single row. An empty result becomes nullopt, so callers can tell a
// missing row from a row whose columns are null.
QCoro::Task<std::optional<base::RowMap>> firstOf(QString path, QString text, QList<base::SqlValue> args)
{
    const auto rows = co_await queryRows(path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}
} // namespace

// Goes from the node's row to the entry it names. Both must be undeleted: if the named entry is
// deleted the result is nullopt, even when the node has other live entries, since no other entry
// is looked for.
QCoro::Task<std::optional<LocalZoltTaskService::NoteRecord>> LocalZoltTaskService::queryTaskNodeNote(QString nodeUuid)
{
    const QString noteText = QStringLiteral(
        "SELECT * FROM zolt_task_node_note WHERE taskNodeId = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<base::SqlValue> noteArgs{nodeUuid, qint64(0)};
    const auto note = co_await firstOf(_path, noteText, std::move(noteArgs));
    if (!note)
        co_return std::nullopt;
    // A null recordId and an empty one both mean that the node has no note.
    const QString recordId = note->optText(QStringLiteral("recordId")).value_or(QString());
    if (recordId.isEmpty())
        co_return std::nullopt;
    const QString text = QStringLiteral(
        "SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<base::SqlValue> args{recordId, qint64(0)};
    const auto row = co_await firstOf(_path, text, std::move(args));
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::taskNodeNoteRecordFromMap(*row);
}

// Adds a new entry on each call and leaves the node's earlier entries stored; only the pointer
// moves. If recordId was A and the new entry is B, the row names B afterwards and A stays in the
// record table.
QCoro::Task<std::optional<LocalZoltTaskService::NoteRecord>> LocalZoltTaskService::createTaskNodeNote(QString nodeUuid,
                                                                                                      QString text)
{
    // One reading of the clock serves both tables, so the entry and the row naming it carry the
    // same time.
    const auto now = nowTime();
    const QString nodeText = QStringLiteral(
        "SELECT userId FROM zolt_task_node WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<base::SqlValue> nodeArgs{nodeUuid, qint64(0)};
    const auto node = co_await firstOf(_path, nodeText, std::move(nodeArgs));
    // Without a live node nothing has been written yet, so no entry is left behind for it.
    if (!node)
        co_return std::nullopt;
    NoteRecord entry;
    entry.uuid = cloud_client::UuidValue::generate();
    entry.userId = 0;
    entry.type = QStringLiteral("content");
    entry.taskNodeId = nodeUuid;
    entry.content = text;
    entry.deleted = false;
    entry.createBy = QStringLiteral("0");
    entry.updateBy = QStringLiteral("0");
    entry.createTime = now;
    entry.updateTime = now;
    SqlBatch entryBatch;
    entryBatch.insert(QStringLiteral("zolt_task_node_note_record"), ModelConverter::taskNodeNoteRecordToMap(entry),
                      base::sql::Conflict::Replace);
    // The entry is committed before the row that names it. Stopping in between leaves an entry
    // that nothing names, not a recordId that leads nowhere.
    co_await commitBatch(_path, std::move(entryBatch));

    const QString noteText = QStringLiteral(
        "SELECT uuid FROM zolt_task_node_note WHERE taskNodeId = ? AND userId = ? LIMIT 1");
    QList<base::SqlValue> noteArgs{nodeUuid, qint64(0)};
    const auto note = co_await firstOf(_path, noteText, std::move(noteArgs));
    SqlBatch noteBatch;
    if (!note) {
        cloud_client::ZoltTaskNodeNote fresh;
        fresh.uuid = cloud_client::UuidValue::generate();
        fresh.userId = 0;
        fresh.taskNodeId = nodeUuid;
        fresh.recordId = entry.uuid.toString();
        fresh.deleted = false;
        fresh.createBy = QStringLiteral("0");
        fresh.updateBy = QStringLiteral("0");
        fresh.createTime = now;
        fresh.updateTime = now;
        noteBatch.insert(QStringLiteral("zolt_task_node_note"), ModelConverter::taskNodeNoteToMap(fresh),
                         base::sql::Conflict::Replace);
    } else {
        noteBatch.execute(QStringLiteral("UPDATE zolt_task_node_note SET recordId = ?, updateTime = ?, updateBy = ? "
                                         "WHERE taskNodeId = ? AND userId = ?"),
                          {entry.uuid.toString(), now.ms(), QStringLiteral("0"), nodeUuid, qint64(0)});
    }
    co_await commitBatch(_path, std::move(noteBatch));
    co_return entry;
}

// Changes the text of the named entry without making a new one, so its uuid and createTime stay as
// they were.
QCoro::Task<std::optional<LocalZoltTaskService::NoteRecord>> LocalZoltTaskService::updateTaskNodeNote(QString nodeUuid,
                                                                                                      QString text)
{
    const qint64 now = nowMs();
    const QString noteText = QStringLiteral(
        "SELECT recordId FROM zolt_task_node_note WHERE taskNodeId = ? AND userId = ? LIMIT 1");
    QList<base::SqlValue> noteArgs{nodeUuid, qint64(0)};
    const auto note = co_await firstOf(_path, noteText, std::move(noteArgs));
    const QString recordId = note ? note->optText(QStringLiteral("recordId")).value_or(QString()) : QString();
    // Covers both a node without a row and a row that names no entry. The fallback checks the
    // node, so the result is nullopt if the node is gone.
    if (recordId.isEmpty())
        co_return co_await createTaskNodeNote(nodeUuid, text);
    const QString entryText = QStringLiteral(
        "UPDATE zolt_task_node_note_record SET content = ?, updateTime = ?, updateBy = ? "
        "WHERE uuid = ? AND userId = ?");
    QList<base::SqlValue> entryArgs{text, now, QStringLiteral("0"), recordId, qint64(0)};
    co_await executeSql(_path, entryText, std::move(entryArgs));
    const QString touchText = QStringLiteral(
        "UPDATE zolt_task_node_note SET updateTime = ?, updateBy = ? WHERE taskNodeId = ? AND userId = ?");
    QList<base::SqlValue> touchArgs{now, QStringLiteral("0"), nodeUuid, qint64(0)};
    co_await executeSql(_path, touchText, std::move(touchArgs));
    // Read back after the write, so the caller gets the stored entry with its new text and time.
    // If recordId names an entry that is not stored, the UPDATE matched nothing and this finds
    // nothing either.
    const QString readText = QStringLiteral(
        "SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND userId = ? LIMIT 1");
    QList<base::SqlValue> readArgs{recordId, qint64(0)};
    const auto row = co_await firstOf(_path, readText, std::move(readArgs));
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::taskNodeNoteRecordFromMap(*row);
}

QCoro::Task<void> LocalZoltTaskService::mergeTaskNodeNoteList(QList<NoteRecord> entries)
{
    const auto now = nowTime();
    // A missing time counts as 0 and so loses to any real one.
    auto ms = [](const std::optional<base::DateTime> &t) { return t ? t->ms() : qint64(0); };
    // The entry each item's note row names once this batch is in, so two
    // entries of one item in one call point the row at the later one.
    QHash<QString, PointedEntry> pointed;
    SqlBatch batch;
    // Neither the entries nor the note rows they move are this device's to push again.
    batch.markReceived();
    for (NoteRecord incoming : entries) {
        incoming.userId = 0;
        if (!incoming.createTime)
            incoming.createTime = now;
        // An entry that arrives without an updateTime competes as if changed now, so it beats a
        // stored entry with an earlier time.
        if (!incoming.updateTime)
            incoming.updateTime = now;
        const QString text = QStringLiteral(
            "SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND userId = ? LIMIT 1");
        QList<base::SqlValue> args{incoming.uuid.toString(), qint64(0)};
        const auto storedRow = co_await firstOf(_path, text, std::move(args));
        NoteRecord chosen = incoming;
        if (storedRow) {
            const NoteRecord stored = ModelConverter::taskNodeNoteRecordFromMap(*storedRow);
            const qint64 u1 = ms(incoming.updateTime), u2 = ms(stored.updateTime);
            const qint64 d1 = ms(incoming.deleteTime), d2 = ms(stored.deleteTime);
            const qint64 c1 = ms(incoming.createTime), c2 = ms(stored.createTime);
            // A deletion is weighed before the update times. With d1=600 and d2=0 the incoming
            // entry is taken even if u1=100 and u2=900. With d1=400 and d2=500 neither deletion
            // test holds, so the later update time decides; on equal update times the incoming
            // entry wins unless it was created earlier.
            bool takeIncoming;
            if ((d1 > 0 && d1 >= d2) || (d2 > 0 && d1 == 0) || u1 > u2)
                takeIncoming = true;
            else if (u2 > u1)
                takeIncoming = false;
            else
                takeIncoming = !(c1 < c2);
            chosen = takeIncoming ? incoming : stored;
            // The later deletion is kept whichever side gave the text. With d1=0 and d2=500 the
            // incoming text is taken, but deleted and deleteTime come from the stored entry, so an
            // entry without a deleteTime does not undo a deletion.
            if (d1 > d2) {
                chosen.deleted = incoming.deleted;
                chosen.deleteTime = incoming.deleteTime;
            } else if (d2 > d1) {
                chosen.deleted = stored.deleted;
                chosen.deleteTime = stored.deleteTime;
            }
        }
        base::RowMap row = ModelConverter::taskNodeNoteRecordToMap(chosen);
        // Replace removes the old row and inserts another, so the stored id is carried over to
        // keep the row under the same local id.
        if (storedRow && !base::isNull(storedRow->value(QStringLiteral("id"))))
            row.set(QStringLiteral("id"), storedRow->value(QStringLiteral("id")));
        batch.insert(QStringLiteral("zolt_task_node_note_record"), row, base::sql::Conflict::Replace);
        // Passes the merged entry, not the incoming one, so the pointer is judged by the times
        // that will be stored.
        co_await pointNoteAt(chosen, pointed, batch);
    }
    co_await commitBatch(_path, std::move(batch));
}

// Decides whether the item's row should name this entry, and queues the write in the caller's
// batch. Both references must outlive the awaits inside, which holds because the caller awaits the
// call directly.
QCoro::Task<void> LocalZoltTaskService::pointNoteAt(NoteRecord entry, QHash<QString, PointedEntry> &pointed,
                                                    SqlBatch &batch)
{
    const QString item = entry.taskNodeId.value_or(QString());
    if (item.isEmpty())
        co_return;
    // A deletion counts as a change: updated at 100 and deleted at 300 gives 300. A deleted entry
    // can therefore become the named one, and the item then shows no note.
    auto changedAt = [](const NoteRecord &r) {
        return std::max(r.updateTime ? r.updateTime->ms() : qint64(0), r.deleteTime ? r.deleteTime->ms() : qint64(0));
    };
    // The tables are read only the first time an item turns up. Later entries must use the
    // remembered state, because the queued writes are not in the tables yet.
    auto it = pointed.find(item);
    if (it == pointed.end()) {
        PointedEntry current;
        const QString noteText = QStringLiteral(
            "SELECT recordId FROM zolt_task_node_note WHERE taskNodeId = ? AND userId = ? LIMIT 1");
        QList<base::SqlValue> noteArgs{item, qint64(0)};
        if (const auto note = co_await firstOf(_path, noteText, std::move(noteArgs))) {
            current.hasRow = true;
            current.recordId = note->optText(QStringLiteral("recordId")).value_or(QString());
        }
        if (!current.recordId.isEmpty()) {
            const QString entryText = QStringLiteral(
                "SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND userId = ? LIMIT 1");
            QList<base::SqlValue> entryArgs{current.recordId, qint64(0)};
            if (const auto row = co_await firstOf(_path, entryText, std::move(entryArgs)))
                current.changedAt = changedAt(ModelConverter::taskNodeNoteRecordFromMap(*row));
        }
        it = pointed.insert(item, current);
    }
    const QString uuid = entry.uuid.toString();
    const qint64 at = changedAt(entry);
    // The row already names this entry, so only its time is refreshed. Without that, if A moves
    // from 100 to 200 in this call, a following B at 150 would be compared with 100 and wrongly
    // win.
    if (it->recordId == uuid) {
        it->changedAt = at;
        co_return;
    }
    // The item shows the entry changed last on any device; a tie goes to the
    // greater uuid, so every device settles on the same one.
    if (!it->recordId.isEmpty() && (it->changedAt > at || (it->changedAt == at && it->recordId > uuid)))
        co_return;
    // After a row is queued for an item, hasRow is true. If an item without a row gets A at 100
    // and then B at 200, A inserts the row and B updates it, so no second row is added.
    if (it->hasRow) {
        batch.execute(QStringLiteral("UPDATE zolt_task_node_note SET recordId = ?, updateTime = ?, updateBy = ? "
                                     "WHERE taskNodeId = ? AND userId = ?"),
                      {uuid, nowMs(), QStringLiteral("0"), item, qint64(0)});
    } else {
        cloud_client::ZoltTaskNodeNote fresh;
        fresh.uuid = cloud_client::UuidValue::generate();
        fresh.userId = 0;
        fresh.taskNodeId = item;
        fresh.recordId = uuid;
        fresh.deleted = false;
        fresh.createBy = QStringLiteral("0");
        fresh.updateBy = QStringLiteral("0");
        fresh.createTime = nowTime();
        fresh.updateTime = fresh.createTime;
        batch.insert(QStringLiteral("zolt_task_node_note"), ModelConverter::taskNodeNoteToMap(fresh),
                     base::sql::Conflict::Replace);
    }
    *it = PointedEntry{true, uuid, at};
}

} // namespace local_store
