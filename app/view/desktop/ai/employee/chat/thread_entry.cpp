/*
 * Turns the controller's grouped messages into the flat row list of the chat thread, giving each
 * row a lasting key and a hash of what it shows. threadEntries builds the whole list;
 * groupThreadEntries and openThreadEntries build its two parts, so a caller can refresh one
 * without the other. All three go through ThreadEntryMaker, whose make hashes a group with
 * groupSignature and adds the sending flag and token usage. Nothing is cached here: each call
 * reads the controller's state afresh.
 */
#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

#include <QHash>

namespace tavrio {

namespace {

// Folds one value into the running hash. The shifted seed makes order count, so the same values
// mixed in another order give another result.
void mix(size_t &seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// `textRevision` names the message's text where its owner counts its changes:
// the text is then not read, so a growing reply costs the same at any length.
void mixMessage(size_t &seed, const ChatMessage &m, std::optional<quint64> textRevision = std::nullopt)
{
    mix(seed, qHash(m.id));
    mix(seed, size_t(m.type));
    mix(seed, size_t(m.role));
    // The two sizes go in beside the revision, so text that moves from streamingContent to content
    // shows even under the same count.
    if (textRevision) {
        mix(seed, size_t(*textRevision));
        mix(seed, size_t(m.content.size()));
        mix(seed, size_t(m.streamingContent.size()));
    } else {
        mix(seed, qHash(m.content));
    }
    mix(seed, m.isStreaming ? 1 : 0);
    if (m.isStreaming && !textRevision)
        mix(seed, qHash(m.streamingContent));
    mix(seed, size_t(m.processingStatus));
    mix(seed, qHash(m.processingError.value_or(QString())));
    mix(seed, size_t(m.retryCount));
    mix(seed, qHash(m.functionResult.value_or(QString())));
    // Decisions, file sources and summary items live in the metadata.
    if (m.metadata && !m.metadata->is_null() && m.type != ChatMessageType::text)
        mix(seed, std::hash<std::string>()(m.metadata->dump()));
    else if (m.metadata && m.metadata->is_object() && m.metadata->contains("permissionDecision"))
        mix(seed, 7);
}

} // namespace

size_t groupSignature(const MessageGroup &group, std::optional<quint64> textRevision)
{
    size_t seed = size_t(group.type);
    mixMessage(seed, group.message, textRevision);
    for (const ToolCallEntry &call : group.toolCalls) {
        // The revision covers the group's own message alone; tool calls, results, errors and
        // attachments are told by their text.
        mixMessage(seed, call.toolCall);
        mix(seed, call.result ? 1 : 0);
        if (call.result)
            mixMessage(seed, *call.result);
    }
    for (const ChatMessage &error : group.errors)
        mixMessage(seed, error);
    for (const ChatMessage &file : group.attachments)
        mixMessage(seed, file);
    return seed;
}

QString tailStatusText(const ChatControllerBase &c)
{
    const ChatWindowStatus status = c.chatWindowStatus();
    // The agent that waits on a card is still at work: without the line the
    // thread would only show its call as running.
    const bool waiting = status == ChatWindowStatus::waitingPermission;
    const bool animate = waiting || status == ChatWindowStatus::thinking || status == ChatWindowStatus::replying
                         || status == ChatWindowStatus::retrying;
    if (!animate)
        return {};
    if (c.groupedMessages.pendingConfirmMessage)
        return QStringLiteral("等待确认...");
    // A waitingPermission status gets this text even without a pending message, so the switch
    // below never meets it.
    if (c.groupedMessages.pendingPermissionMessage || waiting)
        return QStringLiteral("等待权限确认...");
    switch (status) {
    case ChatWindowStatus::thinking: return QStringLiteral("正在思考...");
    case ChatWindowStatus::replying: return QStringLiteral("正在回复...");
    case ChatWindowStatus::retrying: return c.retryStatusText();
    default: return {};
    }
}

namespace {

struct ThreadEntryMaker
{
    const ChatViewController &c;
    // Read once per maker, so the rows of one pass agree on it.
    bool sending = c.isSending();

    ThreadEntry make(const MessageGroup &group, const QString &prefix,
                     std::optional<quint64> textRevision = std::nullopt) const
    {
        ThreadEntry entry;
        entry.group = group;
        entry.sending = sending;
        entry.streaming = sending && group.message.role == ChatMessageRole::assistant && group.message.isStreaming;
        // The prefix keeps rows apart when one message id serves both a group and a question.
        // Active, streamed and stored groups share g:, so a reply with the same id keeps its key
        // when it moves into the stored groups.
        entry.key = prefix + group.message.id;
        size_t seed = groupSignature(group, textRevision);
        // Streaming, the tool panel's animation and the token badge follow the sending flag.
        mix(seed, sending ? 11 : 13);
        // Usage that arrives after the reply alters the signature. With 100 total and 60 prompt
        // tokens the value mixed is 100 * 31 + 60 = 3160.
        if (group.type == MessageGroupType::assistant && !sending) {
            if (const auto usage = c.getMessageTokenUsage(group.message.id))
                mix(seed, size_t(usage->totalTokens) * 31 + size_t(usage->promptTokens));
        }
        entry.signature = seed;
        // The copy with both texts emptied hashes the same however far the reply has grown, while
        // a new tool call or error still changes it. A row whose message isn't streaming keeps
        // frameSignature 0.
        if (group.message.isStreaming) {
            MessageGroup frame = group;
            frame.message.content.clear();
            frame.message.streamingContent.clear();
            size_t frameSeed = groupSignature(frame);
            mix(frameSeed, sending ? 11 : 13);
            entry.frameSignature = frameSeed;
        }
        return entry;
    }

    void addOpen(QList<ThreadEntry> &entries) const
    {
        const GroupedMessages &g = c.groupedMessages;
        if (g.activeGroup)
            entries.append(make(*g.activeGroup, QStringLiteral("g:")));
        if (const ChatMessage *streamed = c.streamedReply())
            entries.append(
                make(MessageGroup::assistant(*streamed), QStringLiteral("g:"), c.streamedReplyRevision()));
        if (g.pendingConfirmMessage)
            entries.append(make(MessageGroup::confirm(*g.pendingConfirmMessage), QStringLiteral("c:")));
        if (g.pendingPermissionMessage)
            entries.append(make(MessageGroup::permission(*g.pendingPermissionMessage), QStringLiteral("p:")));
        const QString tail = tailStatusText(c);
        if (!tail.isEmpty()) {
            ThreadEntry entry;
            entry.kind = ThreadEntry::Kind::tail;
            entry.tailText = tail;
            entry.key = QStringLiteral("tail");
            // The key stays the same while the text changes, so the signature alone tells one
            // status from the next.
            entry.signature = qHash(tail);
            entries.append(std::move(entry));
        }
    }
};

} // namespace

QList<ThreadEntry> threadEntries(const ChatViewController &c)
{
    const ThreadEntryMaker maker{c};
    QList<ThreadEntry> entries;
    entries.reserve(c.groupedMessages.groups.size() + 4);
    for (const MessageGroup &group : c.groupedMessages.groups)
        entries.append(maker.make(group, QStringLiteral("g:")));
    maker.addOpen(entries);
    return entries;
}

// Expects 0 <= from <= to <= the number of groups, as at() needs a valid index. From 3 to 5 gives
// the rows of groups 3 and 4; equal bounds give an empty list.
QList<ThreadEntry> groupThreadEntries(const ChatViewController &c, qsizetype from, qsizetype to)
{
    const ThreadEntryMaker maker{c};
    QList<ThreadEntry> entries;
    entries.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        entries.append(maker.make(c.groupedMessages.groups.at(i), QStringLiteral("g:")));
    return entries;
}

QList<ThreadEntry> openThreadEntries(const ChatViewController &c)
{
    QList<ThreadEntry> entries;
    ThreadEntryMaker{c}.addOpen(entries);
    return entries;
}

} // namespace tavrio
