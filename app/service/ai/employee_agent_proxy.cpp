#include "app/service/ai/employee_agent_proxy.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"

#include "base/error.h"

#include <QPointer>

namespace tavrio {

QCoro::Task<agent::CachedAgentProxy *> lookUpEmployeeAgentProxy(QString employeeId)
{
    QPointer<AIDeviceClient> device(AIDeviceClient::forCurrentSpace());
    if (!device)
        co_return nullptr;
    try {
        const std::optional<agent::AiEmployeeEntity> record = co_await device->getEmployee(employeeId);
        if (!device)
            co_return nullptr;
        co_return co_await device->getOrCreateAgentProxyWithoutSession(employeeId,
                                                                       record ? record->currentDeviceId : std::nullopt);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("获取员工代理失败"), base::errorMessage(e));
    }
    co_return nullptr;
}

} // namespace tavrio
