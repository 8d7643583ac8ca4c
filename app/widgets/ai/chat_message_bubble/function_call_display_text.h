#pragma once

#include "app/service/ai/chat_message.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// The one-line description of a function call from its arguments.
class FunctionCallDisplayText final
{
public:
    static constexpr int kFirstValueLimit = 30;

    // The arguments as an object; none when absent, not JSON or not an object.
    static std::optional<base::Json> parseFunctionArguments(const ChatMessage &message);
    static std::optional<QString> getFunctionCallDisplayText(const ChatMessage &message);
    // "正在" + the tool's Chinese title + "...".
    static QString headline(const ChatMessage &message);
};

} // namespace tavrio
