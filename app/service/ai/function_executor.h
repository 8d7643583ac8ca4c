#pragma once

#include "app/service/ai/function_result.h"
#include "app/service/ai/permission_request.h"

#include <functional>
#include <memory>

namespace tavrio {

// The permission check a gated tool call passes: none when the call may run,
// a denied request for a rule store's refusal, else a pending request that
// has been put to the user.
class PermissionChecker
{
public:
    virtual ~PermissionChecker() = default;
    virtual QCoro::Task<std::shared_ptr<PermissionRequest>> checkPermission(base::Json arguments, QString functionName,
                                                                            std::optional<QString> projectUuid,
                                                                            QString sessionId) = 0;
};

// The gate of every tool set except navigation: the call runs only when allowed.
class FunctionExecutor final
{
public:
    using Execute = std::function<QCoro::Task<FunctionResult>()>;

    // The permission service installs itself here at first use.
    static void setChecker(PermissionChecker *checker);

    static QCoro::Task<FunctionResult> executeWithPermission(base::Json arguments, Execute execute,
                                                             QString functionName, std::optional<QString> projectUuid,
                                                             QString sessionId);
};

} // namespace tavrio
