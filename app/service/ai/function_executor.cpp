#include "app/service/ai/function_executor.h"

namespace tavrio {

namespace {
PermissionChecker *&checker()
{
    static PermissionChecker *c = nullptr;
    return c;
}
} // namespace

void FunctionExecutor::setChecker(PermissionChecker *c) { checker() = c; }

QCoro::Task<FunctionResult> FunctionExecutor::executeWithPermission(base::Json arguments, Execute execute,
                                                                    QString functionName,
                                                                    std::optional<QString> projectUuid,
                                                                    QString sessionId)
{
    PermissionChecker *gate = checker();
    if (!gate)
        co_return FunctionResult::failure(functionName, QStringLiteral("权限服务未就绪"));
    std::shared_ptr<PermissionRequest> request =
        co_await gate->checkPermission(std::move(arguments), functionName, std::move(projectUuid), std::move(sessionId));
    if (!request)
        co_return co_await execute();
    if (request->status == PermissionRequestStatus::denied)
        co_return FunctionResult::failure(functionName, request->denyReason.value_or(QStringLiteral("权限已被拒绝")));
    const PermissionDecision decision = co_await request->waitForDecision();
    if (decision == PermissionDecision::deny)
        co_return FunctionResult::failure(functionName, request->denyReason.value_or(QStringLiteral("权限被用户拒绝")));
    co_return co_await execute();
}

} // namespace tavrio
