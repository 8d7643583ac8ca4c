/*
 * Rewrites an employee's record with a new device id, then syncs it to that device and broadcasts
 * it. Only the uuid goes to those last two steps, so the record is written before them.
 */
#include "app/service/employee_chat/device_switch_service.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"

#include "base/error.h"

#include <QPointer>

namespace tavrio {

QCoro::Task<void> DeviceSwitchService::switchDevice(agent::AiEmployeeEntity employee, QString targetDeviceId,
                                                    AIDeviceClient *givenClient)
{
    // The client can be destroyed while a co_await is suspended; QPointer then turns null, which
    // is why it is tested again between steps.
    QPointer<AIDeviceClient> client = givenClient ? givenClient : AIDeviceClient::forCurrentSpace();
    if (!client)
        throw base::Error(QStringLiteral("设备客户端未初始化"));
    const std::optional<agent::AiEmployeeEntity> stored = co_await client->getEmployee(employee.uuid);
    // The stored record wins over the caller's copy, which may be older; the copy serves only when
    // none is stored.
    agent::AiEmployeeEntity record = stored.value_or(employee);
    record.currentDeviceId = targetDeviceId;
    record.deviceId = targetDeviceId;
    if (!client)
        throw base::Error(QStringLiteral("设备客户端已关闭"));
    co_await client->updateEmployee(record);
    // An empty target id clears both device fields and skips the sync, but the broadcast still
    // runs.
    if (!targetDeviceId.isEmpty() && client) {
        try {
            co_await client->syncEmployeeToDevice(record.uuid, targetDeviceId);
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("同步员工到目标设备失败"), QString::fromUtf8(e.what()));
        }
    }
    // The record is already written here, so a lost client ends the switch quietly instead of
    // throwing.
    if (!client)
        co_return;
    try {
        co_await client->broadcastEmployeeToAllDevices(record.uuid);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("广播员工变更失败"), QString::fromUtf8(e.what()));
    }
}

} // namespace tavrio
