/*
 * Finds a proxy if needed, awaits the call on it and logs a std::exception instead of passing it
 * on.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/agent_call.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"

#include "base/error.h"

namespace tavrio {

QCoro::Task<void> runAgentCall(QPointer<QObject> owner, QPointer<agent::CachedAgentProxy> proxy,
                               std::optional<QString> employeeId, AgentCall call, QString failText,
                               std::function<void(agent::CachedAgentProxy *)> keepProxy)
{
    try {
        // Without `keepProxy` no lookup is made, even when an employee id is given.
        if (!proxy && employeeId && keepProxy) {
            AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
            if (!client)
                throw base::Error(QStringLiteral("设备未就绪"));
            proxy = co_await client->getOrCreateAgentProxy(*employeeId, std::nullopt, std::nullopt);
            // The owner may have gone during the await, so it is checked only now; the call itself
            // still runs without it.
            if (owner && proxy)
                keepProxy(proxy.data());
        }
        if (!proxy)
            co_return;
        co_await call(*proxy);
    } catch (const std::exception &e) {
        AILogger::error(failText, base::errorMessage(e));
    }
}

} // namespace tavrio
