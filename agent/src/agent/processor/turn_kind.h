#pragma once

#include "base/json_util.h"

#include <QString>

#include <array>
#include <optional>

namespace agent {

// Every way a turn of an AI employee begins, named by the "trigger" of the
// message that starts it: a person's message (on this device, from another
// or from a phone: no trigger), a scheduled task's record, a sub-agent that
// a turn's call starts. A new way of starting a turn is a new kind here; the
// tests that hold every kind to what the app's exit leaves of it fail until
// the kind has its rows.
enum class TurnKind { question, scheduledTask, subAgent };

inline constexpr std::array kTurnKinds{TurnKind::question, TurnKind::scheduledTask, TurnKind::subAgent};

QString turnKindName(TurnKind kind);
// The trigger a kind's starting message carries; none for a person's message.
std::optional<QString> turnTrigger(TurnKind kind);
// The kind of the turn a message's metadata starts.
TurnKind turnKindOf(const std::optional<base::Json> &metadata);

} // namespace agent
