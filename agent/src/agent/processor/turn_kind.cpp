/*
 * Maps each turn kind to a name and to a trigger, and reads a message's trigger back into a kind,
 * with question as the fallback.
 */
#include "agent/src/agent/processor/turn_kind.h"

namespace agent {

QString turnKindName(TurnKind kind)
{
    switch (kind) {
    case TurnKind::question: return QStringLiteral("question");
    case TurnKind::scheduledTask: return QStringLiteral("scheduledTask");
    case TurnKind::subAgent: return QStringLiteral("subAgent");
    }
    return {};
}

std::optional<QString> turnTrigger(TurnKind kind)
{
    switch (kind) {
    case TurnKind::question: return std::nullopt;
    case TurnKind::scheduledTask: return QStringLiteral("scheduled_task");
    case TurnKind::subAgent: return QStringLiteral("sub_agent");
    }
    return std::nullopt;
}

TurnKind turnKindOf(const std::optional<base::Json> &metadata)
{
    if (!metadata || !metadata->is_object())
        return TurnKind::question;
    const std::optional<QString> trigger = base::stringMember(*metadata, "trigger");
    // question has no trigger and so never matches here; "sub_agent" matches at the third kind,
    // and an unknown or missing trigger falls through to question.
    for (const TurnKind kind : kTurnKinds)
        if (trigger && turnTrigger(kind) == trigger)
            return kind;
    return TurnKind::question;
}

} // namespace agent
