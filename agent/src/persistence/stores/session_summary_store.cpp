/*
 * Maintains one summary row per employee and device: an unread count, a preview of the latest
 * message and any pending permission or confirm request. Message events adjust the row step by
 * step, while rebuildSummary recomputes count and preview from the messages table. Remote
 * summaries are merged field by field, so that an older preview does not replace a newer one.
 * Methods that stamp a row read the clock before they queue the job, and work that needs several
 * statements to agree runs in an immediate transaction.
 */
#include "agent/src/persistence/stores/session_summary_store.h"

#include "agent/src/persistence/schemas/schemas.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

// A function-local static is built on first use, which avoids depending on the order in which
// globals are initialised.
const Logger &log()
{
    static const Logger logger(QStringLiteral("SessionSummaryStore"));
    return logger;
}

// Missing content stays SQL NULL and does not become an empty string. The cut counts UTF-16 units,
// as QString::left does, and shorter text is kept whole.
base::SqlValue preview(const std::optional<QString> &content)
{
    if (!content)
        return {};
    return content->left(SessionSummaryStore::kPreviewLength);
}

qint64 now()
{
    return base::Clock::current().nowMs();
}

QList<SessionSummaryEntity> toEntities(const QList<base::RowMap> &rows)
{
    QList<SessionSummaryEntity> out;
    for (const base::RowMap &row : rows)
        out.append(SessionSummaryEntity::fromRow(row));
    return out;
}

// SET fragment that takes the incoming message only if it is strictly newer. With a stored time of
// 100, an incoming 90 or 100 keeps all stored fields and 120 replaces them. SQLite evaluates every
// right-hand side against the old row, so raising last_msg_time here does not disturb the
// comparisons. The two-argument MAX returns NULL if either side is NULL, so the inserted
// last_msg_time must not be NULL. The text ends in a comma and needs another assignment after it.
const QString kLatestFromExcluded = QStringLiteral(
    "last_msg_id = CASE WHEN excluded.last_msg_time > IFNULL(last_msg_time, 0) THEN excluded.last_msg_id ELSE last_msg_id END, "
    "last_msg_role = CASE WHEN excluded.last_msg_time > IFNULL(last_msg_time, 0) THEN excluded.last_msg_role ELSE last_msg_role END, "
    "last_msg_content = CASE WHEN excluded.last_msg_time > IFNULL(last_msg_time, 0) THEN excluded.last_msg_content ELSE last_msg_content END, "
    "last_msg_seq = CASE WHEN excluded.last_msg_time > IFNULL(last_msg_time, 0) THEN excluded.last_msg_seq ELSE last_msg_seq END, "
    "last_msg_time = MAX(IFNULL(last_msg_time, 0), excluded.last_msg_time), ");

// Builds the SET fragment for one pending column and its "_time" partner. An incoming value wins
// if it is not empty and the stored one is empty or has a smaller time: against a stored time of
// 50, an incoming 60 wins and 50 loses. An empty incoming value never overwrites a stored request.
// Like kLatestFromExcluded, the result ends in a comma.
QString pendingMerge(const QString &column)
{
    const QString takeIncoming = QStringLiteral(
        "(IFNULL(excluded.%1, '') != '' AND (IFNULL(%1, '') = '' OR IFNULL(excluded.%1_time, 0) > IFNULL(%1_time, 0)))")
                                     .arg(column);
    // Both assignments test the same condition, so a request and its time are taken together or
    // not at all.
    return QStringLiteral("%1 = CASE WHEN %2 THEN excluded.%1 ELSE %1 END, "
                          "%1_time = CASE WHEN %2 THEN excluded.%1_time ELSE %1_time END, ")
        .arg(column, takeIncoming);
}

} // namespace

// Runs on the caller's connection and opens no transaction, so it can be used alone or inside a
// batch. It does not recognise a message it has already counted: applying the same unread one
// twice adds two.
void SessionSummaryStore::applyAdded(SQLite::Database &db, const SummaryInput &in, qint64 nowMs)
{
    // Only unread assistant messages count. The increment is bound as the row's unread_count, so
    // it is the starting count for a new row and is added through excluded.unread_count to an
    // existing one: 3 becomes 4.
    const int increment = in.role == QLatin1String("assistant") && !in.isRead ? 1 : 0;
    base::sql::execute(db,
                 QStringLiteral("INSERT INTO session_summary (employee_id, device_id, unread_count, last_msg_id, "
                                "last_msg_role, last_msg_content, last_msg_time, last_msg_seq, update_time) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (employee_id, device_id) DO UPDATE SET "
                                "unread_count = IFNULL(unread_count, 0) + excluded.unread_count, ")
                     % kLatestFromExcluded % QStringLiteral("update_time = excluded.update_time"),
                 {in.employeeId, in.deviceId, increment, in.messageId, in.role, preview(in.content), in.createTime,
                  in.seq, nowMs});
}

QCoro::Task<void> SessionSummaryStore::onMessageAdded(SummaryInput input) const
{
    const qint64 t = now();
    auto job = [input, t](SQLite::Database &db) { applyAdded(db, input, t); };
    co_await run(std::move(job));
}

// Applies a batch with one time stamp and one transaction, so readers do not see it half counted.
// An empty list returns without queuing a job.
QCoro::Task<void> SessionSummaryStore::onMessagesAdded(QList<SummaryInput> inputs) const
{
    if (inputs.isEmpty())
        co_return;
    const qint64 t = now();
    auto job = [inputs, t](SQLite::Database &db) {
        base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            for (const SummaryInput &in : inputs)
                applyAdded(db, in, t);
        });
    };
    co_await run(std::move(job));
}

// The device id comes first here, while the other methods take the employee id first. Both are
// strings, so swapped arguments compile and simply match no row.
QCoro::Task<void> SessionSummaryStore::onMessageSoftDeleted(QString deviceId, QString employeeId, QString deletedId,
                                                            bool wasLatest, bool wasUnread,
                                                            std::optional<SummaryLatest> newLatest) const
{
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            // The count is lowered whether or not the message was the latest, and MAX stops it at
            // zero if the summary was already at 0.
            if (wasUnread)
                base::sql::execute(db, QStringLiteral("UPDATE session_summary SET unread_count = MAX(IFNULL(unread_count, 0) - 1, 0), "
                                                "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                             {t, employeeId, deviceId});
            // Leaves only the transaction's lambda; the change to the unread count above still
            // stands.
            if (!wasLatest)
                return;
            // The fields are set directly because the replacement is normally older than the
            // deleted message, and the newer-wins rule of kLatestFromExcluded would refuse it. The
            // test on last_msg_id = deletedId protects a message that arrived after the caller
            // worked out newLatest: the row then shows another id and is left alone.
            if (newLatest) {
                base::sql::execute(db, QStringLiteral("UPDATE session_summary SET last_msg_id = ?, last_msg_role = ?, "
                                                "last_msg_content = ?, last_msg_time = ?, last_msg_seq = ?, update_time = ? "
                                                "WHERE employee_id = ? AND device_id = ? AND last_msg_id = ?"),
                             {newLatest->id, newLatest->role, preview(newLatest->content), newLatest->createTime,
                              newLatest->seq, t, employeeId, deviceId, deletedId});
            } else {
                // No live message left: the preview must not keep showing the deleted one.
                base::sql::execute(db, QStringLiteral("UPDATE session_summary SET last_msg_id = NULL, last_msg_role = NULL, "
                                                "last_msg_content = NULL, last_msg_time = NULL, last_msg_seq = NULL, "
                                                "update_time = ? WHERE employee_id = ? AND device_id = ? AND last_msg_id = ?"),
                             {t, employeeId, deviceId, deletedId});
            }
        });
    };
    co_await run(std::move(job));
}

// Creates the row if there is none, with a zero count and NULL message fields. Such rows are one
// reason why the merge rules wrap last_msg_time in IFNULL. The messages themselves are not marked
// here.
QCoro::Task<void> SessionSummaryStore::markAsRead(QString employeeId, QString deviceId) const
{
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("INSERT INTO session_summary (employee_id, device_id, unread_count, update_time) "
                                        "VALUES (?, ?, 0, ?) ON CONFLICT (employee_id, device_id) DO UPDATE SET "
                                        "unread_count = 0, update_time = excluded.update_time"),
                     {employeeId, deviceId, t});
    };
    co_await run(std::move(job));
}

QCoro::Task<void> SessionSummaryStore::decrementUnreadCount(QString employeeId, qint64 count, QString deviceId) const
{
    // A negative count would raise the number of unread messages, since it is subtracted below.
    if (count <= 0)
        co_return;
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        // Stops at zero: 2 unread minus 5 gives 0. A missing row is not created.
        base::sql::execute(db, QStringLiteral("UPDATE session_summary SET unread_count = MAX(IFNULL(unread_count, 0) - ?, 0), "
                                        "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                     {count, t, employeeId, deviceId});
    };
    co_await run(std::move(job));
}

// Deletes the row for good, including any pending request in it; the messages stay, so
// rebuildSummary can restore the count and preview but not the request.
QCoro::Task<void> SessionSummaryStore::deleteSummary(QString employeeId, QString deviceId) const
{
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("DELETE FROM session_summary WHERE employee_id = ? AND device_id = ?"),
                     {employeeId, deviceId});
    };
    co_await run(std::move(job));
}

// Drops the employee's summaries on all devices.
QCoro::Task<void> SessionSummaryStore::deleteSummaries(QString employeeId) const
{
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("DELETE FROM session_summary WHERE employee_id = ?"), {employeeId});
    };
    co_await run(std::move(job));
}

// Recomputes the row from live messages and overwrites count and preview without comparing times,
// so it can also lower a count or move the preview back. Pending requests are not in the update
// list and survive.
QCoro::Task<void> SessionSummaryStore::rebuildSummary(QString employeeId, QString deviceId) const
{
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        // The immediate transaction takes the write lock before the first read, so no other
        // connection can change messages between the two reads and the write.
        base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            const auto latest = base::sql::queryFirst(
                db, QStringLiteral("SELECT uuid, role, content, create_time, seq FROM messages WHERE employee_id = ? "
                                   "AND device_id = ? AND IFNULL(deleted, 0) != 1 ORDER BY create_time DESC LIMIT 1"),
                {employeeId, deviceId});
            // Without a live message nothing is written: an existing summary keeps its old values
            // and no empty row appears.
            if (!latest)
                return;
            // Uses the same rule as the increment in applyAdded, assistant messages not yet read,
            // so rebuilt and running counts agree. COUNT(*) yields a row even when nothing
            // matches, which is why the result is dereferenced unchecked.
            const auto unread = base::sql::queryFirst(
                db, QStringLiteral("SELECT COUNT(*) AS n FROM messages WHERE employee_id = ? AND device_id = ? "
                                   "AND IFNULL(deleted, 0) != 1 AND role = 'assistant' AND IFNULL(is_read, 0) = 0"),
                {employeeId, deviceId});
            base::sql::execute(db,
                         QStringLiteral("INSERT INTO session_summary (employee_id, device_id, unread_count, last_msg_id, "
                                        "last_msg_role, last_msg_content, last_msg_time, last_msg_seq, update_time) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (employee_id, device_id) DO UPDATE SET "
                                        "unread_count = excluded.unread_count, last_msg_id = excluded.last_msg_id, "
                                        "last_msg_role = excluded.last_msg_role, last_msg_content = excluded.last_msg_content, "
                                        "last_msg_time = excluded.last_msg_time, last_msg_seq = excluded.last_msg_seq, "
                                        "update_time = excluded.update_time"),
                         {employeeId, deviceId, base::sql::intOr(*unread, QStringLiteral("n"), 0),
                          latest->value(QStringLiteral("uuid")), latest->value(QStringLiteral("role")),
                          preview(base::sql::looseText(*latest, QStringLiteral("content"))),
                          latest->value(QStringLiteral("create_time")), latest->value(QStringLiteral("seq")), t});
        });
    };
    co_await run(std::move(job));
}

QCoro::Task<std::optional<SessionSummaryEntity>> SessionSummaryStore::getSummary(QString employeeId, QString deviceId) const
{
    auto job = [=](SQLite::Database &db) -> std::optional<SessionSummaryEntity> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM session_summary WHERE employee_id = ? AND device_id = ?"),
                                   {employeeId, deviceId});
        if (!row)
            return std::nullopt;
        return SessionSummaryEntity::fromRow(*row);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<SessionSummaryEntity>> SessionSummaryStore::getAllSummaries(QString deviceId) const
{
    auto job = [=](SQLite::Database &db) {
        // An empty device id means all devices. In both queries SQLite puts rows with a NULL
        // last_msg_time last, because NULL sorts lowest.
        if (deviceId.isEmpty())
            return toEntities(base::sql::query(db, QStringLiteral("SELECT * FROM session_summary ORDER BY last_msg_time DESC")));
        return toEntities(base::sql::query(
            db, QStringLiteral("SELECT * FROM session_summary WHERE device_id = ? ORDER BY last_msg_time DESC"), {deviceId}));
    };
    co_return co_await run(std::move(job));
}

// Covers all devices and needs just one of the two requests to be set. The test is for NULL, so an
// empty string would still count as pending; the clear methods therefore write NULL.
QCoro::Task<QList<SessionSummaryEntity>> SessionSummaryStore::getPendingSummaries() const
{
    auto job = [](SQLite::Database &db) {
        return toEntities(base::sql::query(db, QStringLiteral("SELECT * FROM session_summary WHERE pending_permission IS NOT NULL "
                                                        "OR pending_confirm IS NOT NULL ORDER BY update_time DESC")));
    };
    co_return co_await run(std::move(job));
}

// A missing summary reads as zero unread.
QCoro::Task<qint64> SessionSummaryStore::getUnreadCount(QString employeeId, QString deviceId) const
{
    auto s = co_await getSummary(employeeId, deviceId);
    co_return s ? s->unreadCount : 0;
}

// Lowers the count by the unread assistant messages up to and including seq. With 5 unread, 3 of
// them at or below seq, the count becomes 2. It has to run before those messages are flagged as
// read: afterwards the query finds none and the summary stays unchanged.
QCoro::Task<void> SessionSummaryStore::markAsReadBySeq(QString employeeId, qint64 seq, QString deviceId) const
{
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        const auto row = base::sql::queryFirst(
            db, QStringLiteral("SELECT COUNT(*) AS n FROM messages WHERE employee_id = ? AND device_id = ? "
                               "AND role = 'assistant' AND IFNULL(is_read, 0) = 0 AND IFNULL(deleted, 0) != 1 AND seq <= ?"),
            {employeeId, deviceId, seq});
        const qint64 count = base::sql::intOr(*row, QStringLiteral("n"), 0);
        // Returning here also leaves update_time alone when there is nothing to subtract.
        if (count == 0)
            return;
        base::sql::execute(db, QStringLiteral("UPDATE session_summary SET unread_count = MAX(IFNULL(unread_count, 0) - ?, 0), "
                                        "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                     {count, t, employeeId, deviceId});
    };
    co_await run(std::move(job));
}

// Runs an update of the pending columns and, if it throws, makes sure those columns exist and
// tries once more. Any std::exception triggers the repair, not just a missing column. An error
// from the repair or from the second try reaches the caller.
QCoro::Task<void> SessionSummaryStore::_updatePending(QString operation, QString sqlText, base::sql::Args args) const
{
    // The repair runs in the same job: the store is not touched again after the wait.
    auto job = [sqlText, args](SQLite::Database &db) -> QString {
        try {
            base::sql::execute(db, sqlText, args);
            // An empty string tells the code after the wait that the first try worked; otherwise
            // the job returns the first error's text for the log.
            return {};
        } catch (const std::exception &e) {
            const QString failure = base::errorMessage(e);
            SessionSummarySchema::ensurePendingColumns(db);
            base::sql::execute(db, sqlText, args);
            return failure;
        }
    };
    const QString repaired = co_await run(std::move(job));
    if (!repaired.isEmpty())
        log().warn(operation % QStringLiteral(" failed, trying ensurePendingColumns: ") % repaired);
}

// Updates an existing summary only; without a row for this employee and device the request is not
// stored. The time written beside it is what pendingMerge later compares with a remote one.
QCoro::Task<void> SessionSummaryStore::setPendingPermission(QString employeeId, QString deviceId, QString request) const
{
    const qint64 t = now();
    co_await _updatePending(QStringLiteral("setPendingPermission"),
                            QStringLiteral("UPDATE session_summary SET pending_permission = ?, pending_permission_time = ?, "
                                           "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                            {request, t, t, employeeId, deviceId});
}

// Works as setPendingPermission does, on separate columns, so both kinds of request can be pending
// at once.
QCoro::Task<void> SessionSummaryStore::setPendingConfirm(QString employeeId, QString deviceId, QString request) const
{
    const qint64 t = now();
    co_await _updatePending(QStringLiteral("setPendingConfirm"),
                            QStringLiteral("UPDATE session_summary SET pending_confirm = ?, pending_confirm_time = ?, "
                                           "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                            {request, t, t, employeeId, deviceId});
}

// Clears the request together with its time, so no old time is left to be compared in a later
// merge.
QCoro::Task<void> SessionSummaryStore::clearPendingPermission(QString employeeId, QString deviceId) const
{
    const qint64 t = now();
    co_await _updatePending(QStringLiteral("clearPendingPermission"),
                            QStringLiteral("UPDATE session_summary SET pending_permission = NULL, pending_permission_time = NULL, "
                                           "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                            {t, employeeId, deviceId});
}

// Leaves a pending permission in place, so the row may still be listed by getPendingSummaries.
QCoro::Task<void> SessionSummaryStore::clearPendingConfirm(QString employeeId, QString deviceId) const
{
    const qint64 t = now();
    co_await _updatePending(QStringLiteral("clearPendingConfirm"),
                            QStringLiteral("UPDATE session_summary SET pending_confirm = NULL, pending_confirm_time = NULL, "
                                           "update_time = ? WHERE employee_id = ? AND device_id = ?"),
                            {t, employeeId, deviceId});
}

// Merges a remote summary in one statement, each group of fields by its own rule. The larger
// unread count wins: local 2 and remote 5 give 5, while local 5 and remote 2 stay at 5, so a merge
// never lowers it. The preview follows kLatestFromExcluded and each request follows pendingMerge.
// The stored update_time is the local time of the merge, not a value from the remote record.
QCoro::Task<void> SessionSummaryStore::upsertFromRemote(SessionSummaryEntity s) const
{
    const qint64 t = now();
    auto job = [s, t](SQLite::Database &db) {
        // IFNULL(?, 0) turns a missing message time into 0, which keeps MAX in kLatestFromExcluded
        // from returning NULL and never beats a stored message. Both requests are bound before
        // both of their times, so the value list must keep that order.
        base::sql::execute(db,
                     QStringLiteral("INSERT INTO session_summary (employee_id, device_id, unread_count, last_msg_id, "
                                    "last_msg_role, last_msg_content, last_msg_time, last_msg_seq, pending_permission, "
                                    "pending_confirm, pending_permission_time, pending_confirm_time, update_time) "
                                    "VALUES (?, ?, ?, ?, ?, ?, IFNULL(?, 0), ?, ?, ?, ?, ?, ?) "
                                    "ON CONFLICT (employee_id, device_id) DO UPDATE SET "
                                    "unread_count = MAX(IFNULL(unread_count, 0), excluded.unread_count), ")
                         % kLatestFromExcluded % pendingMerge(QStringLiteral("pending_permission"))
                         % pendingMerge(QStringLiteral("pending_confirm")) % QStringLiteral("update_time = excluded.update_time"),
                     {s.employeeId, s.deviceId, s.unreadCount, base::sql::nullable(s.lastMsgId), base::sql::nullable(s.lastMsgRole),
                      base::sql::nullable(s.lastMsgContent), base::sql::nullable(s.lastMsgTime), base::sql::nullable(s.lastMsgSeq),
                      base::sql::nullable(s.pendingPermission), base::sql::nullable(s.pendingConfirm),
                      base::sql::nullable(s.pendingPermissionTime), base::sql::nullable(s.pendingConfirmTime), t});
    };
    co_await run(std::move(job));
}

} // namespace agent
