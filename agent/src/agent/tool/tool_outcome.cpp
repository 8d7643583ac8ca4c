/*
 * Keeps the first outcome reported and ignores later ones; take() needs one to have been decided.
 */
#include "agent/src/agent/tool/tool_outcome.h"

namespace agent {

void ToolOutcome::complete(tool::ToolResult result)
{
    if (_decided)
        return;
    // Set before the signal, so a slot reporting again is ignored.
    _decided = true;
    _result = std::move(result);
    emit decided();
}

void ToolOutcome::fail(std::exception_ptr error)
{
    if (_decided)
        return;
    _decided = true;
    _error = std::move(error);
    emit decided();
}

tool::ToolResult ToolOutcome::take()
{
    if (_error)
        std::rethrow_exception(_error);
    return *_result;
}

} // namespace agent
