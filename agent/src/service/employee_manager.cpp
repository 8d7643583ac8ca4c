/*
 * Reads and writes the employees of one device id through its store and announces writes as
 * employeeEvent. The writing methods are coroutines with one pattern: take a QPointer to the
 * manager, await the store, and emit only if the manager still exists. An exception from the store
 * leaves the coroutine before the emit, so listeners hear of completed writes only. Parameters are
 * taken by value because the coroutine may outlive the caller's variables.
 */
#include "agent/src/service/employee_manager.h"

#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/instance_map.h"

#include <QPointer>

#include <memory>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("EmployeeManager"));
    return logger;
}

QString orNull(const std::optional<QString> &v)
{
    return v.value_or(QStringLiteral("null"));
}

} // namespace

EmployeeManagerImpl::EmployeeManagerImpl(const QString &deviceId)
    : _deviceId(deviceId), _store(DatabaseManager::getInstance(deviceId))
{
}

EmployeeManagerImpl &EmployeeManagerImpl::getInstance(const QString &deviceId)
{
    // The constructor is private, so managers are built through this factory, keyed by device id.
    return base::InstanceMap<EmployeeManagerImpl>::get(deviceId, [&] { return new EmployeeManagerImpl(deviceId); });
}

void EmployeeManagerImpl::resetForTesting()
{
    base::InstanceMap<EmployeeManagerImpl>::reset();
}

void EmployeeManagerImpl::_notifyChange(EmployeeChangeType type, const AiEmployeeEntity &employee)
{
    emit employeeEvent({type, employee.uuid, employee});
}

// Used where only the id is known; listeners must expect an event without an employee.
void EmployeeManagerImpl::_notifyChange(EmployeeChangeType type, const QString &employeeId)
{
    emit employeeEvent({type, employeeId, std::nullopt});
}

QCoro::Task<QList<AiEmployeeEntity>> EmployeeManagerImpl::getEmployees(bool allDevices, bool includeDeleted,
                                                                       std::optional<QString> keyword,
                                                                       std::optional<QString> status)
{
    // No device id in the query means no restriction to this manager's device.
    co_return co_await _store.findAll(allDevices ? std::nullopt : std::optional<QString>(_deviceId), includeDeleted,
                                      keyword, status);
}

QCoro::Task<std::optional<AiEmployeeEntity>> EmployeeManagerImpl::getEmployee(QString uuid)
{
    co_return co_await _store.find(uuid);
}

QCoro::Task<std::optional<AiEmployeeEntity>> EmployeeManagerImpl::getEmployeeIncludingDeleted(QString uuid)
{
    co_return co_await _store.findIncludingDeleted(uuid);
}

QCoro::Task<AiEmployeeEntity> EmployeeManagerImpl::createEmployee(AiEmployeeEntity employee)
{
    const qint64 now = base::Clock::current().nowMs();
    // The name is the person's words; the uuid tells the employee apart in the log.
    log().info(QStringLiteral("[createEmployee] 入参: uuid=") % employee.uuid % QStringLiteral(", currentDeviceId=")
               % orNull(employee.currentDeviceId) % QStringLiteral(", deviceId=") % orNull(employee.deviceId)
               % QStringLiteral(", _deviceId(本设备)=") % _deviceId);
    AiEmployeeEntity stored = employee;
    // Ownership falls back to this device. The current device falls back to the given owner first
    // and then to this device: on manager B, an employee with owner A and no current device gets A
    // for both, and one with neither gets B for both.
    stored.deviceId = employee.deviceId ? *employee.deviceId : _deviceId;
    stored.currentDeviceId = employee.currentDeviceId ? *employee.currentDeviceId
                                                      : (employee.deviceId ? *employee.deviceId : _deviceId);
    // Both times come from one clock reading and replace whatever the caller passed, so a new
    // record starts with equal times.
    stored.createTime = now;
    stored.updateTime = now;
    log().info(QStringLiteral("[createEmployee] 处理后: uuid=") % stored.uuid % QStringLiteral(", currentDeviceId=")
               % orNull(stored.currentDeviceId) % QStringLiteral(", deviceId=") % orNull(stored.deviceId));
    // Nothing of the manager is touched after a wait once it went with its device.
    QPointer<EmployeeManagerImpl> self(this);
    co_await _store.save(stored);
    if (self)
        _notifyChange(EmployeeChangeType::created, stored);
    // The stored copy with its defaults and times is returned even when the manager has gone and
    // no event was sent.
    co_return stored;
}

QCoro::Task<void> EmployeeManagerImpl::saveEmployee(AiEmployeeEntity employee)
{
    QPointer<EmployeeManagerImpl> self(this);
    // Looked up before the save, since afterwards a new record could not be told from an existing
    // one. The employee is saved with the update time it came with, unlike in updateEmployee().
    const auto live = co_await _store.find(employee.uuid);
    // _store belongs to the manager, so if that went during the lookup the save is dropped too,
    // not just the event.
    if (!self)
        co_return;
    co_await _store.save(employee);
    if (self)
        _notifyChange(live ? EmployeeChangeType::updated : EmployeeChangeType::created, employee);
}

QCoro::Task<void> EmployeeManagerImpl::updateEmployee(AiEmployeeEntity employee)
{
    // Stamps the current time over the caller's. There is no lookup here: the change is announced
    // as an update whether or not the record was there before.
    const AiEmployeeEntity stamped = employee.copyWith({.updateTime = base::Clock::current().nowMs()});
    QPointer<EmployeeManagerImpl> self(this);
    co_await _store.save(stamped);
    if (self)
        _notifyChange(EmployeeChangeType::updated, stamped);
}

QCoro::Task<bool> EmployeeManagerImpl::storeMergedEmployee(AiEmployeeEntity merged, qint64 readUpdateTime)
{
    QPointer<EmployeeManagerImpl> self(this);
    const bool stored = co_await _store.saveIfUnchanged(merged, readUpdateTime);
    // A refused write changes nothing, so it is not announced; the caller learns of it from the
    // false result.
    if (stored && self)
        _notifyChange(EmployeeChangeType::updated, merged);
    co_return stored;
}

QCoro::Task<void> EmployeeManagerImpl::updateCurrentDeviceId(QString uuid, QString deviceId)
{
    QPointer<EmployeeManagerImpl> self(this);
    const auto live = co_await _store.find(uuid);
    // An unknown uuid ends quietly, without a write or an event.
    if (!live || !self)
        co_return;
    // Built from the record just read, so the caller needs to supply only the id and the new
    // device.
    const AiEmployeeEntity moved = live->copyWith(
        {.currentDeviceId = deviceId, .updateTime = base::Clock::current().nowMs()});
    co_await _store.save(moved);
    if (self)
        _notifyChange(EmployeeChangeType::updated, moved);
}

QCoro::Task<void> EmployeeManagerImpl::deleteEmployee(QString uuid)
{
    QPointer<EmployeeManagerImpl> self(this);
    co_await _store.remove(uuid);
    // No lookup comes first, so the event goes out even if no record had this uuid.
    if (self)
        _notifyChange(EmployeeChangeType::deleted, uuid);
}

} // namespace agent
