/*
 * Sorts a call into one of three states, testing running before success, and turns a missing
 * function name into an empty string.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"

namespace tavrio {

ToolCallState toolCallState(const ToolCallEntry &entry)
{
    if (entry.isRunning())
        return ToolCallState::running;
    return entry.isSuccess() ? ToolCallState::succeeded : ToolCallState::failed;
}

QString toolCallFunctionName(const ToolCallEntry &entry)
{
    return entry.toolCall.functionName.value_or(QString());
}

} // namespace tavrio
