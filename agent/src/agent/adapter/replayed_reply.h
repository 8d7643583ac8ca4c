#pragma once

#include <QString>

namespace agent {

// A reply of the model goes back with every later request of its
// conversation. One cut at its bound (millions of characters) stays whole in
// the store and on the page, but what goes back is its head and a line that
// says it was cut: a real reply stays far below this, and a runaway one no
// longer rides along with every message after it.
inline constexpr qsizetype kReplayedReplyChars = 128 * 1024;

// The text as it goes back to the model: itself when short enough, else its
// first kReplayedReplyChars characters (never half a surrogate pair) and the note.
QString replayedReply(const QString &text);

} // namespace agent
