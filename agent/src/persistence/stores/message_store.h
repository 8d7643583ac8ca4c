#pragma once

#include "agent/src/persistence/stores/store_base.h"
#include "agent/src/shared/chat_message.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

namespace SQLite {
class Database;
}

namespace agent {

// The SQL of table `messages`. Sequence numbers run per device across all
// employees and never fall below a watermark or clear point of that device.
class MessageStore final : public StoreBase
{
public:
    explicit MessageStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("MessageStore")) {}

    // Refuses an empty or "default" device id.
    static void _validateDeviceId(const QString &deviceId, const QString &caller);

    QCoro::Task<QList<ChatMessage>> getMessages(QString deviceId, QString employeeId, std::optional<int> limit = std::nullopt,
                                                std::optional<int> offset = std::nullopt) const;
    // The newest `limit` live rows of a session, in the order getMessages lists them.
    QCoro::Task<QList<ChatMessage>> getNewestMessages(QString deviceId, QString employeeId, int limit) const;
    QCoro::Task<std::optional<ChatMessage>> find(QString uuid) const;
    QCoro::Task<QList<ChatMessage>> getMessagesAfterSeq(QString employeeId, qint64 seq, QString deviceId, int limit) const;
    QCoro::Task<qint64> getMaxSeqForEmployeeAll(QString employeeId, QString deviceId) const;
    QCoro::Task<qint64> getNextSeq(QString deviceId) const;
    // Both return the seq the row was stored with, or 0 when it was not
    // written because its message is deleted. Allocation, insert and
    // watermark bump run in one write transaction, so concurrent adds of one
    // device never draw the same seq.
    QCoro::Task<qint64> addWithDeviceId(QString deviceId, ChatMessage message, bool updateWatermark = true) const;
    QCoro::Task<qint64> updateWithDeviceId(QString deviceId, ChatMessage message, bool updateWatermark = true) const;
    // Returns the session of the row written, or nothing when no row has that id.
    QCoro::Task<std::optional<QString>> updateStatus(QString deviceId, QString uuid, MessageStatus status,
                                                     std::optional<QString> processingError = std::nullopt) const;
    QCoro::Task<void> remove(QString uuid) const;
    QCoro::Task<void> deleteBySession(QString deviceId, QString employeeId) const;
    QCoro::Task<int> deleteBeforeSeq(QString employeeId, qint64 seq, QString deviceId) const;
    // A deleted session's conversation, in one write: the rows of `ownDeviceId`
    // are marked deleted under fresh seqs, so a device that pulls after its
    // last seq learns of it; copies of other devices' rows are removed, their
    // own device deleting the originals. Returns how many rows went.
    QCoro::Task<int> deleteConversation(QString employeeId, QString ownDeviceId) const;
    QCoro::Task<int> markAsReadByEmployee(QString employeeId, QString deviceId) const;
    QCoro::Task<int> markAsReadBySeq(QString employeeId, qint64 seq, QString deviceId) const;
    QCoro::Task<QStringList> getStaleLocalToolCallMessages(QString employeeId, QString deviceId) const;
    QCoro::Task<void> markAsReadByUuid(QString uuid) const;
    QCoro::Task<std::optional<ChatMessage>> getLastMessage(QString deviceId, QString employeeId) const;
    // Returns the new seq, or nothing when no message has that id.
    QCoro::Task<std::optional<qint64>> softDeleteForSync(QString uuid, QString deviceId) const;
    QCoro::Task<QHash<QString, bool>> getReadStatusMap(QString employeeId, QString deviceId) const;
    QCoro::Task<qint64> getMinSeqForEmployee(QString employeeId, QString deviceId) const;

    static qint64 nextSeqInJob(SQLite::Database &db, const QString &deviceId);

    // A count that moves after every write of this process to a session's rows
    // (a write known only by uuid moves every session's), so a reader can tell
    // that a copy it read at this count is still current.
    static quint64 sessionRevision(const QString &employeeId);
    // How many writes this process has made to the table; read before the
    // rows, it is the point a later read can take up from.
    static quint64 writeCount();
    // The ids of the session's rows written after write `since` (rows written
    // by id alone included, whatever their session), or nothing when one of
    // those writes named no row or is too old to be known.
    static std::optional<QStringList> rowsWrittenSince(const QString &employeeId, quint64 since);
    // The live rows of a session among these ids, in no given order.
    QCoro::Task<QList<ChatMessage>> getLiveMessagesByIds(QString deviceId, QString employeeId,
                                                         QStringList uuids) const;

private:
    QCoro::Task<qint64> _write(QString deviceId, ChatMessage message, bool updateWatermark, bool keepStoredSeq) const;
};

} // namespace agent
