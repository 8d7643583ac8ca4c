#pragma once

#include "agent/src/persistence/stores/employee_store.h"

#include <QMetaType>
#include <QObject>

namespace agent {

enum class EmployeeChangeType { created, updated, deleted };

struct EmployeeChangeEvent
{
    EmployeeChangeType type = EmployeeChangeType::created;
    QString employeeId;
    std::optional<AiEmployeeEntity> employee; // absent for a deletion by uuid
};

// The employee service of one device id; publishes after each completed write.
class EmployeeManagerImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeManagerImpl)

public:
    static EmployeeManagerImpl &getInstance(const QString &deviceId);
    static void resetForTesting();

    QCoro::Task<QList<AiEmployeeEntity>> getEmployees(bool allDevices = false, bool includeDeleted = false,
                                                      std::optional<QString> keyword = std::nullopt,
                                                      std::optional<QString> status = std::nullopt);
    QCoro::Task<std::optional<AiEmployeeEntity>> getEmployee(QString uuid);
    QCoro::Task<std::optional<AiEmployeeEntity>> getEmployeeIncludingDeleted(QString uuid);
    QCoro::Task<AiEmployeeEntity> createEmployee(AiEmployeeEntity employee);
    QCoro::Task<void> saveEmployee(AiEmployeeEntity employee);
    QCoro::Task<void> updateEmployee(AiEmployeeEntity employee);
    // A record merged from another device, stored as it came (its own update
    // time) unless the local one changed since `readUpdateTime`; false then.
    QCoro::Task<bool> storeMergedEmployee(AiEmployeeEntity merged, qint64 readUpdateTime);
    QCoro::Task<void> updateCurrentDeviceId(QString uuid, QString deviceId);
    QCoro::Task<void> deleteEmployee(QString uuid);

    const QString &deviceId() const { return _deviceId; }

signals:
    void employeeEvent(const agent::EmployeeChangeEvent &event);

private:
    explicit EmployeeManagerImpl(const QString &deviceId);
    void _notifyChange(EmployeeChangeType type, const AiEmployeeEntity &employee);
    void _notifyChange(EmployeeChangeType type, const QString &employeeId);

    QString _deviceId;
    EmployeeStore _store;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::EmployeeChangeEvent)
