/*
 * Shortens an over-long reply and appends a note giving its full and its kept length.
 */
#include "agent/src/agent/adapter/replayed_reply.h"

namespace agent {

QString replayedReply(const QString &text)
{
    if (text.size() <= kReplayedReplyChars)
        return text;
    // The cut drops from 131072 to 131071 when index 131071 holds a high surrogate.
    qsizetype cut = kReplayedReplyChars;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut)
           + QStringLiteral("\n\n[此条回复过长，已截断：共 %1 个字符，这里只保留前 %2 个]").arg(text.size()).arg(cut);
}

} // namespace agent
