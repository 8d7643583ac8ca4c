#pragma once

#include "agent/src/persistence/stores/session_store.h"
#include "agent/src/service/change_events.h"

#include <QObject>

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

signals:
    void sessionEvent(const agent::SessionChangeEvent &event);

private:
    explicit SessionManagerImpl(const QString &deviceId);

    // Its messages go with a deleted session; a revived one starts empty.
    QCoro::Task<void> _deleteConversation(QString employeeId);

    QString _deviceId;
    SessionStore _store;
};

} // namespace agent
