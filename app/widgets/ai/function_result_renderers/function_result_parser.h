#pragma once

#include "app/service/ai/chat_message.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// Decodes a function-result message once for its card. Never throws: a value
// that is absent, not JSON or of the wrong type gives none.
class FunctionResultParser final
{
public:
    // The result object, or the "data" object of the direct chat path's envelope.
    static std::optional<base::Json> parseResult(const ChatMessage &message);
    // metadata "errorMessage", else the result object's "error" text.
    static std::optional<QString> parseError(const ChatMessage &message);
    // Only the boolean true under metadata "isError" marks a failure.
    static bool isFailed(const ChatMessage &message);
};

} // namespace tavrio
