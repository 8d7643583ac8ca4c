/*
 * Gives timeline rows and their texts one shared reading of a call's state.
 */
#pragma once

#include "app/service/employee_chat/message_group.h"

namespace tavrio {

enum class ToolCallState { running, succeeded, failed };

ToolCallState toolCallState(const ToolCallEntry &entry);
QString toolCallFunctionName(const ToolCallEntry &entry);

} // namespace tavrio
