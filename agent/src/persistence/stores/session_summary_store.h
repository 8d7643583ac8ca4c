#pragma once

#include "agent/src/persistence/entities/session_summary_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

// One stored message as the summary sees it.
struct SummaryInput
{
    QString employeeId;
    QString deviceId;
    QString role;
    bool isRead = false;
    QString messageId;
    qint64 createTime = 0;
    qint64 seq = 0;
    std::optional<QString> content;
};

// The newest live message left after a soft delete.
struct SummaryLatest
{
    QString id;
    QString role;
    std::optional<QString> content;
    qint64 createTime = 0;
    qint64 seq = 0;
};

// Keeps one row per (employee, device): unread count, latest message preview
// and waiting requests. All arithmetic happens in SQL on the stored values.
class SessionSummaryStore final : public StoreBase
{
public:
    static constexpr int kPreviewLength = 200;

    explicit SessionSummaryStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("SessionSummaryStore")) {}

    QCoro::Task<void> onMessageAdded(SummaryInput input) const;
    QCoro::Task<void> onMessagesAdded(QList<SummaryInput> inputs) const;
    QCoro::Task<void> onMessageSoftDeleted(QString deviceId, QString employeeId, QString deletedId, bool wasLatest,
                                           bool wasUnread, std::optional<SummaryLatest> newLatest) const;
    QCoro::Task<void> markAsRead(QString employeeId, QString deviceId) const;
    QCoro::Task<void> decrementUnreadCount(QString employeeId, qint64 count, QString deviceId) const;
    QCoro::Task<void> deleteSummary(QString employeeId, QString deviceId) const;
    // Every device's summary of the employee's conversation.
    QCoro::Task<void> deleteSummaries(QString employeeId) const;
    QCoro::Task<void> rebuildSummary(QString employeeId, QString deviceId) const;
    QCoro::Task<std::optional<SessionSummaryEntity>> getSummary(QString employeeId, QString deviceId) const;
    QCoro::Task<QList<SessionSummaryEntity>> getAllSummaries(QString deviceId = {}) const;
    QCoro::Task<QList<SessionSummaryEntity>> getPendingSummaries() const;
    QCoro::Task<qint64> getUnreadCount(QString employeeId, QString deviceId) const;
    QCoro::Task<void> markAsReadBySeq(QString employeeId, qint64 seq, QString deviceId) const;
    QCoro::Task<void> setPendingPermission(QString employeeId, QString deviceId, QString request) const;
    QCoro::Task<void> setPendingConfirm(QString employeeId, QString deviceId, QString request) const;
    QCoro::Task<void> clearPendingPermission(QString employeeId, QString deviceId) const;
    QCoro::Task<void> clearPendingConfirm(QString employeeId, QString deviceId) const;
    QCoro::Task<void> upsertFromRemote(SessionSummaryEntity summary) const;

    // The single-message upsert, for callers already on the file's thread.
    static void applyAdded(SQLite::Database &db, const SummaryInput &input, qint64 nowMs);

private:
    QCoro::Task<void> _updatePending(QString operation, QString sqlText, base::sql::Args args) const;
};

} // namespace agent
