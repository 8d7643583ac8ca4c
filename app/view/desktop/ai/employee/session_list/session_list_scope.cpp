/*
 * Splits a session list into pinned and regular sessions by a flag in each session's metadata,
 * keeping the order.
 */
#include "app/view/desktop/ai/employee/session_list/session_list_scope.h"

namespace tavrio {

bool isPinnedSession(const ChatSession &session)
{
    const base::Json &m = session.metadata;
    // The checks run left to right, so a missing key or a non-boolean such as 1 or "true" counts
    // as not pinned and get is never reached.
    return m.is_object() && m.contains("isPinned") && m["isPinned"].is_boolean() && m["isPinned"].get<bool>();
}

QList<ChatSession> sessionsForScope(const QList<ChatSession> &sessions, SessionListScope scope)
{
    QList<ChatSession> out;
    // Comparing the two booleans serves both scopes with one test, so a session falls into exactly
    // one of them.
    for (const ChatSession &s : sessions)
        if (isPinnedSession(s) == (scope == SessionListScope::pinned))
            out.append(s);
    return out;
}

} // namespace tavrio
