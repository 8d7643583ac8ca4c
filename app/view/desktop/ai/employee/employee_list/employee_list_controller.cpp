#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"

#include "app/service/ai/ai_logger.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"

#include <QPointer>
#include <QUuid>

namespace tavrio {

EmployeeListController::EmployeeListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : BaseEmployeeListController(client, timers, parent)
{
}

agent::AiEmployeeEntity EmployeeListController::newEmployeeRecord(const QString &uuid, const QString &name,
                                                                  const std::optional<QString> &description,
                                                                  const std::optional<AIConfigInfo> &config,
                                                                  const std::optional<QString> &deviceId, qint64 nowMs)
{
    agent::AiEmployeeEntity e;
    e.uuid = uuid;
    e.name = name;
    e.role = QStringLiteral("assistant");
    e.status = QStringLiteral("active");
    e.description = description;
    if (config) {
        e.provider = aiProviderTypeName(config->type);
        e.model = config->model;
        // Copied as it is; the employee store keeps it protected at rest.
        e.apiKey = config->apiKey;
        e.apiBaseUrl = config->baseUrl;
    }
    e.enableTools = 1;
    e.enableMcp = 0;
    e.deviceId = deviceId;
    e.currentDeviceId = deviceId;
    e.autoApprove = e.sortOrder = e.isPinned = e.deleted = 0;
    e.createTime = e.updateTime = nowMs;
    return e;
}

QCoro::Task<void> EmployeeListController::createEmployee(std::optional<QString> deviceId,
                                                         std::optional<QString> description,
                                                         std::optional<AIConfigInfo> config, QString name)
{
    // The dialog is closed by now: an exit right after the click must still
    // wait for the employee to be stored.
    const auto pending = base::PendingWork::begin(QStringLiteral("employee create"));
    QPointer<EmployeeListController> self(this);
    QPointer<AIDeviceClient> device = client();
    try {
        // The name is the person's words: the log says only that a creation began.
        base::printLine(QStringLiteral("开始创建员工"));
        if (!device)
            throw base::Error(QStringLiteral("设备未就绪"));
        const agent::AiEmployeeEntity record = newEmployeeRecord(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                                 name, description, config, deviceId,
                                                                 base::Clock::current().nowMs());
        const agent::AiEmployeeEntity created = co_await device->createEmployee(record);
        if (!self || !device)
            co_return;
        base::printLine(QStringLiteral("员工创建成功，UUID: ") + created.uuid);

        // This device needs no push: the employee is stored here already.
        if (deviceId && !deviceId->isEmpty() && *deviceId != device->deviceId()) {
            std::optional<QString> failure;
            try {
                // A push that does not arrive is reported like one that raised:
                // the user chose that device and must learn the employee is not there.
                if (!co_await device->pushEmployeeToDevice(created.uuid, *deviceId))
                    failure = QStringLiteral("目标设备未接收");
            } catch (const std::exception &e) {
                failure = base::errorMessage(e);
            }
            if (!self)
                co_return;
            if (failure) {
                AILogger::error(QStringLiteral("同步员工到设备失败"), *failure);
                Q_EMIT toastRequested(kSyncToDeviceFailed);
            }
        }
        searchKeyword.clear();
        Q_EMIT searchCleared();
        co_await refresh();
        if (self)
            Q_EMIT toastRequested(kCreated);
    } catch (const std::exception &e) {
        const QString text = kCreateFailedPrefix + base::errorMessage(e);
        base::printLine(text);
        if (self)
            Q_EMIT toastRequested(text);
    }
}

void EmployeeListController::onReplace(const EmployeeListController &replaced)
{
    employees = replaced.employees;
    loadError = replaced.loadError;
    searchKeyword = replaced.searchKeyword;
    updateView();
}

} // namespace tavrio
