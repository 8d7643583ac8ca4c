#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"

#include "app/service/employee_chat/chat_controller_base.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include <QHash>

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
    return status == ChatWindowStatus::thinking || status == ChatWindowStatus::replying
           || status == ChatWindowStatus::retrying;
}

QList<MobileChatListItem> mobileChatListItems(const ChatControllerBase &c)
{
    const GroupedMessages &g = c.groupedMessages;
    const bool sending = c.isSending();
    QList<MobileChatListItem> items;
    items.reserve(g.groups.size() + 4);
    const auto add = [&](const MessageGroup &group, MobileChatListItem::Kind kind, const QString &key) {
        MobileChatListItem item;
        item.kind = kind;
        item.group = group;
        item.sending = sending;
        item.key = MobileChatListItem::kKeyPrefix + key;
        size_t seed = groupSignature(group);
        // Streaming and the token badge follow the sending flag.
        seed ^= (sending ? 0x51ULL : 0x73ULL) + (seed << 6) + (seed >> 2);
        if (group.type == MessageGroupType::assistant && !sending) {
            if (const auto usage = c.getMessageTokenUsage(group.message.id))
                seed ^= size_t(usage->totalTokens) * 31 + size_t(usage->promptTokens) + (seed << 6);
        }
        item.signature = seed;
        items.append(std::move(item));
    };
    for (const MessageGroup &group : g.groups) {
        if (group.type == MessageGroupType::permission || group.type == MessageGroupType::confirm)
            continue;
        add(group, MobileChatListItem::Kind::group, messageGroupListKey(group));
    }
    if (g.activeGroup)
        add(*g.activeGroup, MobileChatListItem::Kind::group, messageGroupListKey(*g.activeGroup));
    if (g.pendingConfirmMessage)
        add(MessageGroup::confirm(*g.pendingConfirmMessage), MobileChatListItem::Kind::pendingConfirm,
            QStringLiteral("pending-confirm:") + g.pendingConfirmMessage->id);
    if (g.pendingPermissionMessage)
        add(MessageGroup::permission(*g.pendingPermissionMessage), MobileChatListItem::Kind::pendingPermission,
            QStringLiteral("pending-permission:") + g.pendingPermissionMessage->id);
    if (shouldAnimateWindowStatus(c)) {
        MobileChatListItem item;
        item.kind = MobileChatListItem::Kind::tailStatus;
        item.tailText = tailStatusText(c);
        item.key = MobileChatListItem::kKeyPrefix + QStringLiteral("tail-status");
        item.signature = qHash(item.tailText) ^ size_t(c.chatWindowStatus());
        items.append(std::move(item));
    }
    return items;
}

} // namespace tavrio::mobile
