#pragma once

#include "agent/src/persistence/stores/session_store.h"
#include "agent/src/service/change_events.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace agent {

// The session service of one device id; publishes after each completed write.
class SessionManagerImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionManagerImpl)

public:
    static SessionManagerImpl &getInstance(const QString &deviceId);
    static void resetForTesting();

    QCoro::Task<std::optional<AiEmployeeSessionEntity>> getSession(QString employeeId);
    QCoro::Task<AiEmployeeSessionEntity> getOrCreateSession(QString employeeId);
    QCoro::Task<void> save(AiEmployeeSessionEntity session);
    QCoro::Task<void> deleteSession(QString employeeId);
    QCoro::Task<QList<AiEmployeeSessionEntity>> getAllSessions(bool includeArchived = false, bool includeDeleted = false);
    QCoro::Task<void> updateDeviceConfig(QString employeeId, QString deviceId, std::optional<QString> providerConfig);

    // How many deletes of the employee's session have begun here. An agent
    // built while this moved may hold the conversation a delete took away.
    quint64 deletesBegun(const QString &employeeId) const { return _deletesBegun.value(employeeId); }
    // Returns once no delete of the employee's session is running.
    QCoro::Task<void> deletesSettled(QString employeeId);

signals:
    void sessionEvent(const agent::SessionChangeEvent &event);
    // Before a delete, made here or received, marks the conversation deleted:
    // a turn running in it stops first, so nothing is written into it after.
    void sessionDeleting(const QString &employeeId);

private:
    explicit SessionManagerImpl(const QString &deviceId);

    // Its messages go with a deleted session; a revived one starts empty.
    QCoro::Task<void> _deleteConversation(QString employeeId);

    struct RunningDeletes;
    class DeleteMark;
    DeleteMark _beginDelete(const QString &employeeId);

    QString _deviceId;
    SessionStore _store;
    QHash<QString, quint64> _deletesBegun;
    QHash<QString, std::shared_ptr<RunningDeletes>> _runningDeletes;
};

} // namespace agent
