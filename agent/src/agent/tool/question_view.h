#pragma once

#include "agent/src/entity/agent_confirm_request.h"
#include "agent/src/entity/agent_permission_request.h"

#include "base/json_util.h"

#include <QString>

namespace agent {

// What a question to the person (a permission card, a confirmation) shows,
// stores and sends of the call it asks about. The model may hand a call of
// megabytes; the person reads a view of it: each text keeps at most
// kQuestionTextChars characters and all of them together kQuestionViewChars,
// and what was cut ends in a note saying how much was left out. The question
// is still decided, and its call run, on the whole call.
inline constexpr qsizetype kQuestionTextChars = 8 * 1024;
inline constexpr qsizetype kQuestionViewChars = 32 * 1024;

// `text` within `keep` characters, its end saying how much was left out.
QString questionText(const QString &text, qsizetype keep = kQuestionTextChars);
// A call's arguments as a question shows them, within the view's bound.
base::Json questionArguments(const base::Json &arguments, qsizetype budget = kQuestionViewChars);

AgentPermissionRequest permissionView(const AgentPermissionRequest &request);
AgentConfirmRequest confirmView(const AgentConfirmRequest &request);

} // namespace agent
