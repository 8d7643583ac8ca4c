#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

class ChatControllerBase;
class ChatViewController;

// One row of the chat thread: a message group, the open question or the tail
// status line. The key names the row across rebuilds; the signature changes
// exactly when what the row draws changes.
struct ThreadEntry
{
    enum class Kind { group, tail };

    Kind kind = Kind::group;
    std::optional<MessageGroup> group;
    QString tailText;
    bool streaming = false;
    bool sending = false;
    QString key;
    size_t signature = 0;
    // For a streaming row: the signature without the streamed text, so a
    // change of the text alone can be told from any other.
    size_t frameSignature = 0;
};

// The rows of the thread from top to bottom: groups, the open group, the
// pending confirm and permission questions, the tail line while the agent works.
QList<ThreadEntry> threadEntries(const ChatViewController &controller);
// The rows of the stored groups [from, to).
QList<ThreadEntry> groupThreadEntries(const ChatViewController &controller, qsizetype from, qsizetype to);
// The rows after the stored groups: the open group, the questions, the tail line.
QList<ThreadEntry> openThreadEntries(const ChatViewController &controller);

// The tail line's text; empty while the agent is idle.
QString tailStatusText(const ChatControllerBase &controller);

// With `textRevision`, the group's own message is told by that count of its
// text's changes instead of by its text.
size_t groupSignature(const MessageGroup &group, std::optional<quint64> textRevision = std::nullopt);

} // namespace tavrio
