#include "agent/src/persistence/stores/message_store.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/src/shared/message_record.h"
#include "agent/src/utils/logger.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

#include <deque>
#include <mutex>

namespace agent {

namespace {

struct MessageStoreRevisions
{
    std::mutex lock;
    quint64 everySession = 0;
    QHash<QString, quint64> bySession;
    // The latest writes in order, each with the rows it names, so a reader
    // that kept a copy at one of them reads only the rows written since.
    struct Write
    {
        quint64 at = 0;
        QString employeeId;
        QString uuid;
    };
    static constexpr size_t kKeptWrites = 4096;
    quint64 writes = 0;
    std::deque<Write> journal;
};

MessageStoreRevisions &messageStoreRevisions()
{
    static MessageStoreRevisions revisions;
    return revisions;
}

// Moves the session's revision when it leaves scope, so the move follows the
// write's commit (or its failure, which may have written part). A write that
// names no row (a session cleared, rows deleted or marked read together) sends
// every reader of that session back to a whole read.
struct SessionWriteMark
{
    QString employeeId;
    QString uuid;
    ~SessionWriteMark()
    {
        MessageStoreRevisions &r = messageStoreRevisions();
        const std::lock_guard<std::mutex> guard(r.lock);
        if (employeeId.isEmpty())
            ++r.everySession;
        else
            ++r.bySession[employeeId];
        r.journal.push_back({++r.writes, employeeId, uuid});
        if (r.journal.size() > MessageStoreRevisions::kKeptWrites)
            r.journal.pop_front();
    }
};

const Logger &log()
{
    static const Logger logger(QStringLiteral("MessageStore"));
    return logger;
}

// Rows whose flag was never written count as live.
const QString kLive = QStringLiteral("IFNULL(deleted, 0) != 1");

// A row an older build stored with a tool's whole huge answer is read cut to
// one answer's bound and written back so, once: later reads of the chat are
// as cheap as those of any other row.
QList<ChatMessage> toMessages(SQLite::Database &db, const QList<base::RowMap> &rows)
{
    QList<ChatMessage> out;
    out.reserve(rows.size());
    for (const base::RowMap &row : rows) {
        bool cut = false;
        out.append(MessageMapper::fromRow(row, &cut));
        if (cut) {
            const MessageRecord record = MessageMapper::toRecord(out.last());
            base::sql::execute(db, QStringLiteral("UPDATE messages SET metadata = ?, content = ? WHERE uuid = ?"),
                               base::sql::fromVariants({record.metadata, record.content, record.uuid}));
        }
    }
    return out;
}

void insertRow(SQLite::Database &db, const ChatMessage &message, const QString &deviceId)
{
    static const QString statement = base::sql::insertSql(QStringLiteral("messages"), MessageMapper::columns(), base::sql::Conflict::Replace);
    base::sql::execute(db, statement, MessageMapper::toSqlParams(message, deviceId));
}

// "WHERE employee_id = ?" plus the device filter when one is given.
QString employeeAndDevice(const QString &deviceId, base::sql::Args &args, const QString &employeeId)
{
    args.append(employeeId);
    if (deviceId.isEmpty())
        return QStringLiteral("employee_id = ?");
    args.append(deviceId);
    return QStringLiteral("employee_id = ? AND device_id = ?");
}

qint64 now()
{
    return base::Clock::current().nowMs();
}

} // namespace

void MessageStore::_validateDeviceId(const QString &deviceId, const QString &caller)
{
    if (!deviceId.isEmpty() && deviceId != QLatin1String("default"))
        return;
    throw StateError(QStringLiteral("[MessageStore] deviceId 无效 (value=\"") % deviceId % QStringLiteral("\"), 调用来源: ")
                     % caller % QStringLiteral("。deviceId 不允许为 null、空字符串或 \"default\"，必须传入真实设备标识。"));
}

quint64 MessageStore::sessionRevision(const QString &employeeId)
{
    MessageStoreRevisions &r = messageStoreRevisions();
    const std::lock_guard<std::mutex> guard(r.lock);
    return r.everySession + r.bySession.value(employeeId);
}

quint64 MessageStore::writeCount()
{
    MessageStoreRevisions &r = messageStoreRevisions();
    const std::lock_guard<std::mutex> guard(r.lock);
    return r.writes;
}

std::optional<QStringList> MessageStore::rowsWrittenSince(const QString &employeeId, quint64 since)
{
    MessageStoreRevisions &r = messageStoreRevisions();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (since > r.writes)
        return std::nullopt;
    if (since < r.writes && (r.journal.empty() || r.journal.front().at > since + 1))
        return std::nullopt; // older than the writes kept
    QStringList uuids;
    for (auto it = r.journal.rbegin(); it != r.journal.rend() && it->at > since; ++it) {
        if (!it->employeeId.isEmpty() && it->employeeId != employeeId)
            continue;
        if (it->uuid.isEmpty())
            return std::nullopt;
        uuids.append(it->uuid);
    }
    uuids.removeDuplicates();
    return uuids;
}

QCoro::Task<QList<ChatMessage>> MessageStore::getLiveMessagesByIds(QString deviceId, QString employeeId,
                                                                   QStringList uuids) const
{
    auto job = [=](SQLite::Database &db) {
        QList<ChatMessage> out;
        // A few hundred ids a statement keeps under SQLite's bound-parameter limit.
        constexpr qsizetype kChunk = 400;
        for (qsizetype from = 0; from < uuids.size(); from += kChunk) {
            const QStringList chunk = uuids.mid(from, kChunk);
            base::sql::Args args{employeeId, deviceId};
            QStringList marks;
            for (const QString &uuid : chunk) {
                args.append(uuid);
                marks << QStringLiteral("?");
            }
            out.append(toMessages(db, base::sql::query(
                db, QStringLiteral("SELECT * FROM messages WHERE employee_id = ? AND device_id = ? AND ") % kLive
                        % QStringLiteral(" AND uuid IN (") % marks.join(u',') % QStringLiteral(")"),
                args)));
        }
        return out;
    };
    co_return co_await run(std::move(job));
}

qint64 MessageStore::nextSeqInJob(SQLite::Database &db, const QString &deviceId)
{
    const auto a = base::sql::queryFirst(db, QStringLiteral("SELECT COALESCE(MAX(seq), 0) AS m FROM messages WHERE device_id = ?"),
                                   {deviceId});
    const auto b = base::sql::queryFirst(
        db, QStringLiteral("SELECT COALESCE(MAX(last_seq), 0) AS m FROM sync_watermark WHERE device_id = ?"), {deviceId});
    const auto c = base::sql::queryFirst(
        db, QStringLiteral("SELECT COALESCE(MAX(clear_seq), 0) AS m FROM sync_watermark WHERE device_id = ?"), {deviceId});
    const QString m = QStringLiteral("m");
    return std::max({base::sql::intOr(*a, m, 0), base::sql::intOr(*b, m, 0), base::sql::intOr(*c, m, 0)}) + 1;
}

QCoro::Task<QList<ChatMessage>> MessageStore::getMessages(QString deviceId, QString employeeId, std::optional<int> limit,
                                                          std::optional<int> offset) const
{
    QString text = QStringLiteral("SELECT * FROM messages WHERE employee_id = ? AND device_id = ? AND ") % kLive
        % QStringLiteral(" ORDER BY create_time ASC, seq ASC, uuid ASC");
    base::sql::Args args{employeeId, deviceId};
    const bool hasLimit = limit && *limit > 0;
    const bool hasOffset = offset && *offset > 0;
    if (hasLimit) {
        text += QStringLiteral(" LIMIT ?");
        args.append(*limit);
    }
    if (hasOffset) {
        // SQLite accepts OFFSET only after a LIMIT; -1 means no limit.
        if (!hasLimit)
            text += QStringLiteral(" LIMIT -1");
        text += QStringLiteral(" OFFSET ?");
        args.append(*offset);
    }
    auto job = [text, args](SQLite::Database &db) { return toMessages(db, base::sql::query(db, text, args)); };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<ChatMessage>> MessageStore::getNewestMessages(QString deviceId, QString employeeId, int limit) const
{
    // Walks the session index from its end and stops after `limit` rows.
    const QString text = QStringLiteral(
                             "SELECT * FROM (SELECT * FROM messages WHERE employee_id = ? AND device_id = ? AND ")
                         % kLive % QStringLiteral(" ORDER BY create_time DESC, seq DESC, uuid DESC LIMIT ?)")
                         % QStringLiteral(" ORDER BY create_time ASC, seq ASC, uuid ASC");
    const base::sql::Args args{employeeId, deviceId, std::max(0, limit)};
    auto job = [text, args](SQLite::Database &db) { return toMessages(db, base::sql::query(db, text, args)); };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<ChatMessage>> MessageStore::find(QString uuid) const
{
    auto job = [uuid](SQLite::Database &db) -> std::optional<ChatMessage> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM messages WHERE uuid = ?"), {uuid});
        if (!row)
            return std::nullopt;
        return MessageMapper::fromRow(*row);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<ChatMessage>> MessageStore::getMessagesAfterSeq(QString employeeId, qint64 seq, QString deviceId,
                                                                  int limit) const
{
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args;
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        args << seq << limit;
        return toMessages(db, base::sql::query(
            db, QStringLiteral("SELECT * FROM messages WHERE ") % where % QStringLiteral(" AND seq > ? ORDER BY seq ASC LIMIT ?"),
            args));
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<qint64> MessageStore::getMaxSeqForEmployeeAll(QString employeeId, QString deviceId) const
{
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args;
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        const auto row = base::sql::queryFirst(db, QStringLiteral("SELECT COALESCE(MAX(seq), 0) AS m FROM messages WHERE ") % where, args);
        return base::sql::intOr(*row, QStringLiteral("m"), 0);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<qint64> MessageStore::getNextSeq(QString deviceId) const
{
    _validateDeviceId(deviceId, QStringLiteral("getNextSeq"));
    auto job = [deviceId](SQLite::Database &db) { return nextSeqInJob(db, deviceId); };
    co_return co_await run(std::move(job));
}

QCoro::Task<qint64> MessageStore::_write(QString deviceId, ChatMessage message, bool updateWatermark,
                                         bool keepStoredSeq) const
{
    const SessionWriteMark written{message.employeeId, message.id};
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        return base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            ChatMessage m = message;
            // A deleted message stays deleted: a turn ending after its
            // session was deleted must not write its rows back.
            if (!m.deleted && base::sql::queryFirst(db, QStringLiteral("SELECT 1 FROM messages WHERE uuid = ? AND deleted = 1"),
                                                    {m.id}))
                return qint64(0);
            if (keepStoredSeq && m.seq == 0) {
                if (auto row = base::sql::queryFirst(db, QStringLiteral("SELECT seq FROM messages WHERE uuid = ?"), {m.id}))
                    m.seq = base::sql::intOr(*row, QStringLiteral("seq"), 0);
            }
            if (m.seq < 1) {
                _validateDeviceId(deviceId, QStringLiteral("getNextSeq"));
                m.seq = nextSeqInJob(db, deviceId);
            }
            insertRow(db, m, deviceId);
            if (updateWatermark) {
                _validateDeviceId(deviceId, QStringLiteral("_updateWatermarkLastSeq"));
                SyncWatermarkStore::upsertLastSeq(db, m.employeeId, m.seq, deviceId, true, t);
            }
            return m.seq;
        });
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<qint64> MessageStore::addWithDeviceId(QString deviceId, ChatMessage message, bool updateWatermark) const
{
    _validateDeviceId(deviceId, QStringLiteral("addWithDeviceId"));
    co_return co_await _write(deviceId, std::move(message), updateWatermark, false);
}

QCoro::Task<qint64> MessageStore::updateWithDeviceId(QString deviceId, ChatMessage message, bool updateWatermark) const
{
    co_return co_await _write(deviceId, std::move(message), updateWatermark, true);
}

QCoro::Task<std::optional<QString>> MessageStore::updateStatus(QString deviceId, QString uuid, MessageStatus status,
                                                               std::optional<QString> processingError) const
{
    const SessionWriteMark written{QString(), uuid};
    _validateDeviceId(deviceId, QStringLiteral("getNextSeq"));
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        return base::sql::transaction(db, base::sql::Begin::Immediate, [&]() -> std::optional<QString> {
            auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM messages WHERE uuid = ?"), {uuid});
            if (!row)
                return std::nullopt;
            ChatMessage m = MessageMapper::fromRow(*row);
            m.status = status;
            if (processingError)
                m.processingError = processingError;
            m.updatedAt = base::DateTime::fromMs(t);
            m.seq = nextSeqInJob(db, deviceId);
            insertRow(db, m, deviceId);
            return m.employeeId;
        });
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> MessageStore::remove(QString uuid) const
{
    const SessionWriteMark written{QString(), uuid};
    auto job = [uuid](SQLite::Database &db) { base::sql::execute(db, QStringLiteral("DELETE FROM messages WHERE uuid = ?"), {uuid}); };
    co_await run(std::move(job));
}

QCoro::Task<void> MessageStore::deleteBySession(QString deviceId, QString employeeId) const
{
    const SessionWriteMark written{employeeId};
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("DELETE FROM messages WHERE employee_id = ? AND device_id = ?"), {employeeId, deviceId});
    };
    co_await run(std::move(job));
}

QCoro::Task<int> MessageStore::deleteBeforeSeq(QString employeeId, qint64 seq, QString deviceId) const
{
    const SessionWriteMark written{employeeId};
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args;
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        args << seq;
        return base::sql::execute(db, QStringLiteral("DELETE FROM messages WHERE ") % where % QStringLiteral(" AND seq < ?"), args);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<int> MessageStore::deleteConversation(QString employeeId, QString ownDeviceId) const
{
    const SessionWriteMark written{employeeId};
    _validateDeviceId(ownDeviceId, QStringLiteral("deleteConversation"));
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        return base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            const QList<base::RowMap> own = base::sql::query(
                db,
                QStringLiteral("SELECT uuid FROM messages WHERE employee_id = ? AND device_id = ? AND ") % kLive
                    % QStringLiteral(" ORDER BY seq ASC"),
                {employeeId, ownDeviceId});
            qint64 seq = nextSeqInJob(db, ownDeviceId) - 1;
            for (const base::RowMap &row : own)
                base::sql::execute(db, QStringLiteral("UPDATE messages SET deleted = 1, seq = ?, update_time = ? WHERE uuid = ?"),
                                   {++seq, t, base::sql::textOr(row, QStringLiteral("uuid"), QString())});
            if (!own.isEmpty())
                SyncWatermarkStore::upsertLastSeq(db, employeeId, seq, ownDeviceId, true, t);
            const int copies = base::sql::execute(
                db, QStringLiteral("DELETE FROM messages WHERE employee_id = ? AND IFNULL(device_id, '') != ?"),
                {employeeId, ownDeviceId});
            return int(own.size()) + copies;
        });
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<int> MessageStore::markAsReadByEmployee(QString employeeId, QString deviceId) const
{
    const SessionWriteMark written{employeeId};
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args{t};
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        return base::sql::execute(db, QStringLiteral("UPDATE messages SET is_read = 1, update_time = ? WHERE ") % where
                                    % QStringLiteral(" AND role = 'assistant' AND IFNULL(is_read, 0) = 0 AND ") % kLive,
                            args);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<int> MessageStore::markAsReadBySeq(QString employeeId, qint64 seq, QString deviceId) const
{
    const SessionWriteMark written{employeeId};
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args{t};
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        args << seq;
        return base::sql::execute(db, QStringLiteral("UPDATE messages SET is_read = 1, update_time = ? WHERE ") % where
                                    % QStringLiteral(" AND seq <= ? AND role = 'assistant' AND IFNULL(is_read, 0) = 0 AND ")
                                    % kLive,
                            args);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QStringList> MessageStore::getStaleLocalToolCallMessages(QString employeeId, QString deviceId) const
{
    auto query = [](QString employee, QString device) {
        return [employee, device](SQLite::Database &db) {
            base::sql::Args args;
            const QString where = employeeAndDevice(device, args, employee);
            QStringList ids;
            // The underscores are literal, not LIKE wildcards.
            for (const base::RowMap &row : base::sql::query(db, QStringLiteral("SELECT uuid FROM messages WHERE ") % where
                                                          % QStringLiteral(" AND ") % kLive
                                                          % QStringLiteral(" AND uuid LIKE 'local\\_toolcall\\_%' ESCAPE '\\' "
                                                                           "AND processing_status = 'processing'"),
                                                  args))
                ids.append(base::sql::toVariant(row.value(QStringLiteral("uuid"))).toString());
            return ids;
        };
    };
    if (deviceId.isEmpty())
        co_return co_await run(query(employeeId, QString()));
    log().debug(QStringLiteral("getStaleLocalToolCallMessages"));
    // The fallback without the device filter runs in the same job: the store
    // is not touched again after the wait.
    struct Found
    {
        QStringList ids;
        QString failure; // of the read by device, when the fallback answered
    };
    auto job = [byDevice = query(employeeId, deviceId),
                anyDevice = query(employeeId, QString())](SQLite::Database &db) -> Found {
        try {
            return {byDevice(db), {}};
        } catch (const std::exception &e) {
            return {anyDevice(db), base::errorMessage(e)};
        }
    };
    Found found = co_await run(std::move(job));
    if (found.failure.isEmpty())
        log().debug(QStringLiteral("success"));
    else
        log().error(QStringLiteral("unknown error"), found.failure);
    co_return std::move(found.ids);
}

QCoro::Task<void> MessageStore::markAsReadByUuid(QString uuid) const
{
    const SessionWriteMark written{QString(), uuid};
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("UPDATE messages SET is_read = 1, update_time = ? WHERE uuid = ? "
                                        "AND IFNULL(is_read, 0) = 0 AND ") % kLive,
                     {t, uuid});
    };
    co_await run(std::move(job));
}

QCoro::Task<std::optional<ChatMessage>> MessageStore::getLastMessage(QString deviceId, QString employeeId) const
{
    auto job = [=](SQLite::Database &db) -> std::optional<ChatMessage> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM messages WHERE employee_id = ? AND device_id = ? AND ")
                                           % kLive % QStringLiteral(" ORDER BY create_time DESC, seq DESC LIMIT 1"),
                                   {employeeId, deviceId});
        if (!row)
            return std::nullopt;
        return MessageMapper::fromRow(*row);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<qint64>> MessageStore::softDeleteForSync(QString uuid, QString deviceId) const
{
    const SessionWriteMark written{QString(), uuid};
    _validateDeviceId(deviceId, QStringLiteral("getNextSeq"));
    const qint64 t = now();
    auto job = [=](SQLite::Database &db) {
        return base::sql::transaction(db, base::sql::Begin::Immediate, [&]() -> std::optional<qint64> {
            const qint64 seq = nextSeqInJob(db, deviceId);
            if (base::sql::execute(db, QStringLiteral("UPDATE messages SET deleted = 1, seq = ?, update_time = ? WHERE uuid = ?"),
                             {seq, t, uuid})
                == 0)
                return std::nullopt;
            const auto row = base::sql::queryFirst(
                db, QStringLiteral("SELECT employee_id, IFNULL(device_id, '') AS device_id FROM messages WHERE uuid = ?"), {uuid});
            SyncWatermarkStore::upsertLastSeq(db, base::sql::textOr(*row, QStringLiteral("employee_id"), QString()), seq,
                                              base::sql::textOr(*row, QStringLiteral("device_id"), QString()), true, t);
            return seq;
        });
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QHash<QString, bool>> MessageStore::getReadStatusMap(QString employeeId, QString deviceId) const
{
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args;
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        QHash<QString, bool> out;
        for (const base::RowMap &row : base::sql::query(db, QStringLiteral("SELECT uuid, is_read FROM messages WHERE ") % where
                                                      % QStringLiteral(" AND role = 'assistant' AND ") % kLive,
                                              args))
            out.insert(base::sql::toVariant(row.value(QStringLiteral("uuid"))).toString(), base::sql::intOr(row, QStringLiteral("is_read"), 0) == 1);
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<qint64> MessageStore::getMinSeqForEmployee(QString employeeId, QString deviceId) const
{
    auto job = [=](SQLite::Database &db) {
        base::sql::Args args;
        const QString where = employeeAndDevice(deviceId, args, employeeId);
        const auto row = base::sql::queryFirst(
            db, QStringLiteral("SELECT COALESCE(MIN(seq), 0) AS m FROM messages WHERE ") % where % QStringLiteral(" AND ") % kLive,
            args);
        return base::sql::intOr(*row, QStringLiteral("m"), 0);
    };
    co_return co_await run(std::move(job));
}

} // namespace agent
