#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// The outcome of one function-tool call: data on success, an error text on failure, never both.
struct FunctionResult
{
    QString functionName;
    bool isSuccess = false;
    std::optional<base::Json> data;
    std::optional<QString> error;

    static FunctionResult success(const QString &functionName, base::Json data);
    static FunctionResult failure(const QString &functionName, const QString &error);

    // All four keys, nulls included, in this order: the chat view's renderers read this form.
    base::Json toJson() const;

    // `result` as the model and the chat store take it: at most `maxBytes`
    // of JSON, its longest texts cut first, each saying how much it lost.
    static FunctionResult bounded(FunctionResult result, qsizetype maxBytes);
};

} // namespace tavrio
