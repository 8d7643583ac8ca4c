#pragma once

#include "app/service/ai/chat_session.h"

#include <QList>

namespace tavrio {

// Which sessions a sidebar section lists.
enum class SessionListScope { pinned, regular };

// True when the session's metadata `isPinned` is the value true.
bool isPinnedSession(const ChatSession &session);
// The sessions of `scope`, in their given order.
QList<ChatSession> sessionsForScope(const QList<ChatSession> &sessions, SessionListScope scope);

} // namespace tavrio
