/*
 * Ties a device id to three callbacks for skills. They hold the id alone and never a context
 * pointer, and the two asynchronous ones pass through free coroutines.
 */
#include "agent/src/device/impl/agent_skill_services.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_file_transfer.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {

// There is no result to give without a context, so this throws; being a coroutine, it delivers the
// error when the task is awaited.
QCoro::Task<base::Json> invokeFileRpcFrom(QString deviceId, QString method, base::Json params, QString targetDeviceId)
{
    AppContext *context = AppContext::get(deviceId);
    if (!context)
        throw StateError(QStringLiteral("未连接到服务器"));
    co_return co_await context->fileTransfer().invokeFileRpc(std::move(method), std::move(params),
                                                             std::move(targetDeviceId));
}

// Unlike the file RPC, a missing context is an ordinary "no folder" answer here.
QCoro::Task<std::optional<QString>> syncFolderSkillTo(QString deviceId, QString skillId, QString skillName,
                                                      std::optional<QString> originName)
{
    AppContext *context = AppContext::get(deviceId);
    if (!context)
        co_return std::nullopt;
    co_return co_await context->dataSyncManager().syncSingleFolderSkill(std::move(skillId), std::move(skillName),
                                                                        std::move(originName));
}

} // namespace

SkillDeviceServices agentSkillServices(const QString &deviceId)
{
    SkillDeviceServices services;
    services.skillsDir = [deviceId]() -> std::optional<QString> {
        const AppContext *context = AppContext::get(deviceId);
        // An empty folder path also counts as none, so callers have one case to test.
        if (!context || context->fileTransfer().skillsDir().isEmpty())
            return std::nullopt;
        return context->fileTransfer().skillsDir();
    };
    services.invokeFileRpc = [deviceId](QString method, base::Json params, QString targetDeviceId) {
        // The lambda is not a coroutine itself: its capture could die with the closure while a
        // call is suspended, whereas the free function's by-value parameters live in the coroutine
        // frame.
        return invokeFileRpcFrom(deviceId, std::move(method), std::move(params), std::move(targetDeviceId));
    };
    services.syncSingleFolderSkill = [deviceId](QString skillId, QString skillName, std::optional<QString> originName) {
        return syncFolderSkillTo(deviceId, std::move(skillId), std::move(skillName), std::move(originName));
    };
    return services;
}

} // namespace agent
