#include "app/service/ai/function_result.h"

namespace tavrio {

FunctionResult FunctionResult::success(const QString &functionName, base::Json data)
{
    return FunctionResult{functionName, true, std::move(data), std::nullopt};
}

FunctionResult FunctionResult::failure(const QString &functionName, const QString &error)
{
    return FunctionResult{functionName, false, std::nullopt, error};
}

base::Json FunctionResult::toJson() const
{
    base::Json out = base::Json::object();
    out["functionName"] = base::toStd(functionName);
    out["isSuccess"] = isSuccess;
    out["data"] = data ? *data : base::Json();
    out["error"] = error ? base::Json(base::toStd(*error)) : base::Json();
    return out;
}

} // namespace tavrio
