#pragma once

#include "app/service/ai/device_client_adapter.h"
#include "app/service/sync/sync_timers.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/tests/lan/lan_test_support.h"

#include <QStringList>

#include <memory>

namespace tavrio::test {

// Two devices of the space "sp" on a real loopback LAN host; the views reach
// device a through its device client adapter, as the app does.
class EmployeeLanTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void device(const QString &id);
    void disconnect(const QString &id);
    agent::AiEmployeeEntity storeEmployee(const QString &on, const QString &id, const QString &name,
                                          std::optional<QString> description = std::nullopt);
    std::optional<agent::AiEmployeeEntity> stored(const QString &on, const QString &id);

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    std::unique_ptr<DeviceClientAdapter> adapter;
    ManualSyncTimers timers;
    QStringList console;
};

} // namespace tavrio::test
