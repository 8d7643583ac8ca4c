#pragma once

#include "app/service/ai/chat_session.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"

#include <QPointer>

#include <functional>

class QTimer;

namespace tavrio {

class BaseSessionListController;
class MobileSessionAvatar;
class MobileSessionUnreadBadge;
class MobileText;

// One conversation of the message tab: avatar, name, preview, online state
// and time, and the unread count. A tap opens it; a long press (or the
// context-menu key) offers pin, mark as read and delete. It keeps nothing of
// its own: a rebuilt card shows the session as it now is.
class MobileSessionTile final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    static constexpr int kLongPressMs = 500;
    static constexpr int kStripWidth = 3;

    MobileSessionTile(const ChatSession &session, BaseSessionListController *controller, std::function<void()> onTap,
                      QWidget *parent = nullptr);

    const QString &sessionId() const { return _id; }
    const QString &displayName() const { return _name; }
    bool isPinned() const { return _pinned; }
    MobileSessionAvatar *avatar() const { return _avatar; }
    MobileSessionUnreadBadge *unreadBadge() const { return _badge; }
    MobileText *previewText() const { return _preview; }
    MobileText *statusText() const { return _status; }

    void showContextMenu();
    // Everything the card shows of its session; an equal one draws the same card.
    const QString &signature() const { return _signature; }
    static QString signatureFor(const ChatSession &session, BaseSessionListController *controller);

    // The card's display name: the employee's, else the session's title.
    static QString displayNameFor(const ChatSession &session, BaseSessionListController *controller);
    static int unreadCountOf(const ChatSession &session);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<BaseSessionListController> _controller;
    QString _id;
    QString _name;
    QString _signature;
    bool _pinned;
    MobileSessionAvatar *_avatar = nullptr;
    MobileSessionUnreadBadge *_badge = nullptr;
    MobileText *_preview = nullptr;
    MobileText *_status = nullptr;
    QTimer *_hold;
    QPoint _pressAt;
};

} // namespace tavrio
