#pragma once

#include "app/service/ai/base_employee_list_controller.h"

namespace tavrio {

// The desktop employee list of the AI team page: the shared list with the
// desktop's own creation, which places the employee on the chosen device
// instead of broadcasting it to every device.
class EmployeeListController final : public BaseEmployeeListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeListController)

public:
    static inline const QString kCreated = QStringLiteral("员工创建成功");
    static inline const QString kCreateFailedPrefix = QStringLiteral("创建员工失败: ");
    static inline const QString kSyncToDeviceFailed = QStringLiteral("员工已创建，但同步到目标设备失败");

    explicit EmployeeListController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                    QObject *parent = nullptr);

    // The record a creation stores before the employee manager completes it.
    static agent::AiEmployeeEntity newEmployeeRecord(const QString &uuid, const QString &name,
                                                     const std::optional<QString> &description,
                                                     const std::optional<AIConfigInfo> &config,
                                                     const std::optional<QString> &deviceId, qint64 nowMs);

    QCoro::Task<void> createEmployee(std::optional<QString> deviceId, std::optional<QString> description,
                                     std::optional<AIConfigInfo> config, QString name);
    // A page rebuilt with this controller in place of `replaced` keeps its list and search.
    void onReplace(const EmployeeListController &replaced);
};

} // namespace tavrio
