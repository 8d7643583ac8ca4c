#pragma once

#include "app/service/ai/chat_session.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QStringList>

#include <functional>
#include <optional>

class QContextMenuEvent;

namespace tavrio {

class DesktopTextBlock;
class SessionListController;
class SessionOnlineDot;
class SessionUnreadBadge;
class TeamAvatar;
class TeamRowFade;

// One session of the sidebar: the employee's avatar with its online dot, the
// name, the unread badge, the time of the last message and its preview. A
// secondary click offers pin or unpin, mark as read and delete.
class SessionPreviewTile final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kPin = QStringLiteral("置顶");
    static inline const QString kUnpin = QStringLiteral("取消置顶");
    static inline const QString kMarkRead = QStringLiteral("标记为已读");
    static inline const QString kDelete = QStringLiteral("删除会话");
    static constexpr int kAvatarSize = 36;
    static constexpr int kMenuWidth = 150;
    static constexpr int kMenuEntryHeight = 34;
    static constexpr int kFadeMs = 200;

    SessionPreviewTile(ChatSession session, SessionListController *controller, bool selected,
                       std::function<void()> onTap, QWidget *parent = nullptr);

    const ChatSession &session() const { return _session; }
    std::optional<QString> employeeId() const;
    bool isSelected() const { return _selected; }
    // The employee's name when it is loaded, else the session's title.
    const QString &displayName() const { return _displayName; }
    DesktopTextBlock *nameText() const { return _name; }
    DesktopTextBlock *timeText() const { return _time; }
    DesktopTextBlock *previewText() const { return _preview; }
    SessionUnreadBadge *unreadBadge() const { return _badge; }
    SessionOnlineDot *onlineDot() const { return _dot; }
    TeamAvatar *avatar() const { return _avatar; }

    // The menu's values for this session, in menu order.
    QStringList menuValues() const;
    // Acts on a chosen value; an unknown value or a session without employee does nothing.
    void applyMenuValue(const QString &value);
    static void applyMenuValue(SessionListController *controller, const std::optional<QString> &employeeId,
                               const QString &value);
    void showContextMenu(const QPoint &at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ChatSession _session;
    SessionListController *_controller;
    bool _selected;
    std::function<void()> _onTap;
    QString _displayName;
    TeamRowFade *_fade = nullptr;
    TeamAvatar *_avatar = nullptr;
    SessionOnlineDot *_dot = nullptr;
    DesktopTextBlock *_name = nullptr;
    SessionUnreadBadge *_badge = nullptr;
    DesktopTextBlock *_time = nullptr;
    DesktopTextBlock *_preview = nullptr;
};

} // namespace tavrio
