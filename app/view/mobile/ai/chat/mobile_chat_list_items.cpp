/*
 * Turns a chat controller's grouped messages into the ordered rows of the mobile list, each with a
 * key for its identity and a signature for what it draws. Stored groups come first, then the open
 * end: the active group, the streamed reply, the pending questions and the status line. The two
 * parts can be built apart, so the open end can be refreshed without walking the stored groups.
 * Row building and row counting share one test for groups without a row, so they agree on a range.
 */
#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"

#include "app/service/employee_chat/chat_controller_base.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include <QHash>

#include <algorithm>

namespace tavrio::mobile {

GroupRendering renderingFor(const MessageGroup &group)
{
    switch (group.message.type) {
    case ChatMessageType::groupCreated: return GroupRendering::groupCreated;
    case ChatMessageType::specSummary: return GroupRendering::specSummary;
    case ChatMessageType::todoSummary: return GroupRendering::todoSummary;
    default: break;
    }
    switch (group.type) {
    case MessageGroupType::user: return GroupRendering::user;
    case MessageGroupType::assistant: return GroupRendering::assistant;
    case MessageGroupType::error: return GroupRendering::error;
    case MessageGroupType::completedAction: return GroupRendering::completedAction;
    case MessageGroupType::file: return GroupRendering::file;
    case MessageGroupType::permission:
    case MessageGroupType::confirm: return GroupRendering::nothing;
    }
    return GroupRendering::nothing;
}

// These names are part of the list keys, so two types must not share one, and renaming one gives
// its rows a new identity. A value outside the cases gives an empty string.
QString groupTypeName(MessageGroupType type)
{
    switch (type) {
    case MessageGroupType::user: return QStringLiteral("user");
    case MessageGroupType::assistant: return QStringLiteral("assistant");
    case MessageGroupType::permission: return QStringLiteral("permission");
    case MessageGroupType::confirm: return QStringLiteral("confirm");
    case MessageGroupType::error: return QStringLiteral("error");
    case MessageGroupType::completedAction: return QStringLiteral("completedAction");
    case MessageGroupType::file: return QStringLiteral("file");
    }
    return {};
}

// Built from ids alone, so a message whose text grows keeps its key and only the signature tells
// of the change. Adding an attachment does change the key. Without attachments the key ends in a
// colon, as in "user:msg_1:".
QString messageGroupListKey(const MessageGroup &group)
{
    QStringList attachments;
    for (const ChatMessage &m : group.attachments)
        attachments << m.id;
    return groupTypeName(group.type) + QLatin1Char(':') + group.message.id + QLatin1Char(':')
           + attachments.join(QLatin1Char(','));
}

bool shouldAnimateWindowStatus(const ChatControllerBase &c)
{
    const ChatWindowStatus status = c.chatWindowStatus();
    return status == ChatWindowStatus::waitingPermission || status == ChatWindowStatus::thinking
           || status == ChatWindowStatus::replying || status == ChatWindowStatus::retrying;
}

namespace {

// Applied to stored groups only. A pending question is wrapped in a group of these same types and
// still gets its row, because mobileOpenListItems does not ask this.
bool makesNoListRow(const MessageGroup &group)
{
    return group.type == MessageGroupType::permission || group.type == MessageGroupType::confirm;
}

MobileChatListItem mobileListItem(const ChatControllerBase &c, bool sending, const MessageGroup &group,
                                  MobileChatListItem::Kind kind, const QString &key,
                                  std::optional<quint64> textRevision = std::nullopt)
{
    MobileChatListItem item;
    item.kind = kind;
    item.group = group;
    item.sending = sending;
    item.key = MobileChatListItem::kKeyPrefix + key;
    size_t seed = groupSignature(group, textRevision);
    // Streaming and the token badge follow the sending flag.
    seed ^= (sending ? 0x51ULL : 0x73ULL) + (seed << 6) + (seed >> 2);
    // Token usage is looked up only once sending has ended, so the row's signature changes when
    // the counts become known. A total of 10 with 4 prompt tokens mixes in 10 * 31 + 4 = 314 plus
    // the shifted seed.
    if (group.type == MessageGroupType::assistant && !sending) {
        if (const auto usage = c.getMessageTokenUsage(group.message.id))
            seed ^= size_t(usage->totalTokens) * 31 + size_t(usage->promptTokens) + (seed << 6);
    }
    item.signature = seed;
    return item;
}

} // namespace

// Counts what mobileGroupListItems would return for the same range, without building rows. With a
// permission group at index 2 of five, [1, 4) gives 2. Bounds outside the list are cut to it, and
// an empty or reversed range gives 0.
qsizetype mobileListRowCount(const QList<MessageGroup> &groups, qsizetype from, qsizetype to)
{
    qsizetype rows = 0;
    for (qsizetype i = std::max<qsizetype>(0, from); i < std::min(to, groups.size()); ++i)
        rows += makesNoListRow(groups.at(i)) ? 0 : 1;
    return rows;
}

QList<MobileChatListItem> mobileGroupListItems(const ChatControllerBase &c, qsizetype from, qsizetype to)
{
    const QList<MessageGroup> &groups = c.groupedMessages.groups;
    const bool sending = c.isSending();
    QList<MobileChatListItem> items;
    to = std::min(to, groups.size());
    // An upper bound, as some groups make no row; the max keeps a reversed range from asking for a
    // negative size.
    items.reserve(std::max<qsizetype>(0, to - from));
    for (qsizetype i = std::max<qsizetype>(0, from); i < to; ++i) {
        const MessageGroup &group = groups.at(i);
        if (!makesNoListRow(group))
            items.append(
                mobileListItem(c, sending, group, MobileChatListItem::Kind::group, messageGroupListKey(group)));
    }
    return items;
}

QList<MobileChatListItem> mobileOpenListItems(const ChatControllerBase &c)
{
    const GroupedMessages &g = c.groupedMessages;
    const bool sending = c.isSending();
    QList<MobileChatListItem> items;
    if (g.activeGroup)
        items.append(mobileListItem(c, sending, *g.activeGroup, MobileChatListItem::Kind::group,
                                    messageGroupListKey(*g.activeGroup)));
    // The streamed reply is wrapped in a group of its own, and its revision goes into the
    // signature call; the other rows pass none.
    if (const ChatMessage *streamed = c.streamedReply()) {
        const MessageGroup live = MessageGroup::assistant(*streamed);
        items.append(mobileListItem(c, sending, live, MobileChatListItem::Kind::group, messageGroupListKey(live),
                                    c.streamedReplyRevision()));
    }
    // The key has its own "pending-confirm:" part, so it cannot equal that of a stored confirm
    // group, which starts with "confirm:", even for the same message id.
    if (g.pendingConfirmMessage)
        items.append(mobileListItem(c, sending, MessageGroup::confirm(*g.pendingConfirmMessage),
                                    MobileChatListItem::Kind::pendingConfirm,
                                    QStringLiteral("pending-confirm:") + g.pendingConfirmMessage->id));
    if (g.pendingPermissionMessage)
        items.append(mobileListItem(c, sending, MessageGroup::permission(*g.pendingPermissionMessage),
                                    MobileChatListItem::Kind::pendingPermission,
                                    QStringLiteral("pending-permission:") + g.pendingPermissionMessage->id));
    if (shouldAnimateWindowStatus(c)) {
        MobileChatListItem item;
        item.kind = MobileChatListItem::Kind::tailStatus;
        item.tailText = tailStatusText(c);
        // A fixed key: there is at most one such row, and it stays the same row while its text
        // changes.
        item.key = MobileChatListItem::kKeyPrefix + QStringLiteral("tail-status");
        // The status is mixed in beside the text, so two statuses with the same wording still
        // differ.
        item.signature = qHash(item.tailText) ^ size_t(c.chatWindowStatus());
        items.append(std::move(item));
    }
    return items;
}

QList<MobileChatListItem> mobileChatListItems(const ChatControllerBase &c)
{
    QList<MobileChatListItem> items = mobileGroupListItems(c, 0, c.groupedMessages.groups.size());
    items.append(mobileOpenListItems(c));
    return items;
}

} // namespace tavrio::mobile
