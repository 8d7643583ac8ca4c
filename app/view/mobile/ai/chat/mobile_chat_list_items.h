#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {
class ChatControllerBase;
}

namespace tavrio::mobile {

// How a message group is drawn in the mobile list: by its leading message's
// type first, then by the group's type.
enum class GroupRendering {
    groupCreated,
    specSummary,
    todoSummary,
    user,
    assistant,
    error,
    completedAction,
    file,
    nothing
};

GroupRendering renderingFor(const MessageGroup &group);

// One row of the mobile chat list, oldest first. The key keeps a row's view
// state while rows come and go above it; the signature changes exactly when
// what the row draws changes.
struct MobileChatListItem
{
    enum class Kind { group, pendingConfirm, pendingPermission, tailStatus };

    static inline const QString kKeyPrefix = QStringLiteral("mobile-chat-list-item:");

    Kind kind = Kind::group;
    std::optional<MessageGroup> group;
    QString tailText;
    bool sending = false;
    QString key;
    size_t signature = 0;
};

// "user:msg_1:msg_2,msg_3": the type's name, the leading id and the attachments' ids.
QString messageGroupListKey(const MessageGroup &group);
QString groupTypeName(MessageGroupType type);

// The list's rows: the groups but permission and confirm ones, the open group,
// the pending confirm and permission requests and the tail status line.
QList<MobileChatListItem> mobileChatListItems(const ChatControllerBase &controller);
// The rows of the stored groups [from, to): permission and confirm groups make none.
QList<MobileChatListItem> mobileGroupListItems(const ChatControllerBase &controller, qsizetype from, qsizetype to);
qsizetype mobileListRowCount(const QList<MessageGroup> &groups, qsizetype from, qsizetype to);
// The rows after the stored groups: the open group, the waiting questions and the tail status line.
QList<MobileChatListItem> mobileOpenListItems(const ChatControllerBase &controller);
// True while the window status is thinking, replying or retrying.
bool shouldAnimateWindowStatus(const ChatControllerBase &controller);

} // namespace tavrio::mobile
