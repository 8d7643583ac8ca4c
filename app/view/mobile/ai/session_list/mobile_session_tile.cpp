/*
 * Builds one session's card from a ChatSession and a controller, paints it, and turns presses into
 * a tap or a menu. The constructor copies what it needs from the session, so a later change shows
 * only on a new card; comparing signatureFor with signature tells whether one is needed. A left
 * press starts the hold timer, a release or a drag stops it, and its timeout opens the menu. Menu
 * actions run as detached coroutines that may outlive the card, so they carry copies of the id and
 * name and weak pointers to the window and controller.
 */
#include "app/view/mobile/ai/session_list/mobile_session_tile.h"

#include "app/service/ai/base_session_list_controller.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/employee/session_list/session_list_scope.h"
#include "app/view/mobile/ai/session_list/mobile_session_avatar.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_texts.h"
#include "app/view/mobile/ai/session_list/mobile_session_unread_badge.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "base/json_util.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tavrio {

namespace T = mobile_session_list_texts;

namespace {

constexpr int kDot = 7;

// Gives nullopt unless the metadata is an object with a string under "employeeId". The tests run
// in this order so that the key is read only once it is known to exist.
std::optional<QString> employeeIdOf(const ChatSession &session)
{
    const base::Json &m = session.metadata;
    if (m.is_object() && m.contains("employeeId") && m["employeeId"].is_string())
        return base::fromStd(m["employeeId"].get<std::string>());
    return std::nullopt;
}

// The 7 × 7 status dot in front of "在线" / "离线".
class StatusDot final : public QWidget
{
public:
    explicit StatusDot(bool online) : _online(online)
    {
        setFixedSize(kDot, kDot);
        // Lets a press on the dot reach the card below it, so tap and long press work there too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read at each paint, so a repaint after a theme change picks up the new colours.
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_online ? k.primary : k.onSurfaceVariant);
        p.drawEllipse(QRectF(rect()));
    }

private:
    bool _online;
};

// Asked over the window, so the question survives the card being rebuilt.
QCoro::Task<void> confirmDeleteSession(QPointer<QWidget> context, QPointer<BaseSessionListController> controller,
                                       QString id, QString name)
{
    // The parameters are taken by value because they must live in the coroutine while the question
    // is open. The window may be gone before the question is asked.
    if (!context)
        co_return;
    const auto answer = co_await MobileDialog::showDeleteConfirm(context, T::deleteQuestion(name), T::kDelete);
    // An absent answer counts as a no. The controller is tested again here because it can be
    // destroyed while the question is on screen.
    if (!answer || !*answer || !controller)
        co_return;
    co_await controller->deleteSession(id);
}

} // namespace

// The base gets no content, since the content is built below and added to its layout at the end.
// The controller may be null: the name is then the session title and the state is offline.
MobileSessionTile::MobileSessionTile(const ChatSession &session, BaseSessionListController *controller,
                                     std::function<void()> onTap, QWidget *parent)
    : MobileSurfaceCard(nullptr, {std::move(onTap), QMargins(12, 12, 12, 12), {}, {}, {}, {}}, parent),
      _controller(controller), _id(session.id), _name(displayNameFor(session, controller)),
      _signature(signatureFor(session, controller)), _pinned(isPinnedSession(session)), _hold(new QTimer(this))
{
    setObjectName(QStringLiteral("mobileSessionTile"));
    setAccessibleName(_name);
    const std::optional<QString> employeeId = employeeIdOf(session);
    const auto employee = controller ? controller->getEmployeeByUuid(employeeId) : std::nullopt;
    const bool online = controller && controller->isEmployeeOnline(employeeId);

    // The widgets below are made without a parent; adding them to the layouts, and this one to the
    // card's own layout, gives them their owner.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _avatar = new MobileSessionAvatar(_name, employee ? employee->avatar.value_or(QString()) : QString(), online);
    row->addWidget(_avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new MobileText(_name, MobileKitStyle::font(15, QFont::Bold), &MobileKitStyle::onSurface, 1));
    _preview = new MobileText(BaseSessionListController::getSessionPreview(session).trimmed(), MobileKitStyle::font(13),
                              &MobileKitStyle::onSurfaceVariant, 2);
    column->addWidget(_preview);
    auto *status = new QHBoxLayout;
    status->setContentsMargins(0, 2, 0, 0);
    status->setSpacing(6);
    status->addWidget(new StatusDot(online), 0, Qt::AlignVCenter);
    _status = new MobileText((online ? T::kOnline : T::kOffline) + QStringLiteral("  ·  ")
                                 + BaseSessionListController::formatTime(session.updatedAt),
                             MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1);
    status->addWidget(_status, 1);
    column->addLayout(status);
    row->addLayout(column, 1);

    _badge = new MobileSessionUnreadBadge(unreadCountOf(session));
    row->addWidget(_badge, 0, Qt::AlignVCenter);
    layout()->addWidget(content);

    // Single shot, so one press opens at most one menu however long it is held.
    _hold->setSingleShot(true);
    _hold->setInterval(kLongPressMs);
    connect(_hold, &QTimer::timeout, this, [this] {
        // The press became a long press: no tap on release.
        setDown(false);
        showContextMenu();
    });
}

// The lookup goes first, so a renamed employee shows under the current name even if the session
// title is older. The title serves when there is no controller or no employee is found.
QString MobileSessionTile::displayNameFor(const ChatSession &session, BaseSessionListController *controller)
{
    if (controller)
        if (const auto employee = controller->getEmployeeByUuid(employeeIdOf(session)))
            return employee->name;
    return session.title;
}

// Must cover whatever the constructor shows: a value shown but left out here could change without
// the signature changing. The formatted time is part of it, so a different time label alone makes
// a different signature.
QString MobileSessionTile::signatureFor(const ChatSession &session, BaseSessionListController *controller)
{
    const std::optional<QString> employeeId = employeeIdOf(session);
    const auto employee = controller ? controller->getEmployeeByUuid(employeeId) : std::nullopt;
    const bool online = controller && controller->isEmployeeOnline(employeeId);
    // The separator is a control character that ordinary text does not hold, so neighbouring
    // fields stay apart: "ab" and "c" do not join to the same string as "a" and "bc".
    return QStringList{session.id,
                       displayNameFor(session, controller),
                       employee ? employee->avatar.value_or(QString()) : QString(),
                       QString::number(online),
                       QString::number(isPinnedSession(session)),
                       QString::number(unreadCountOf(session)),
                       BaseSessionListController::getSessionPreview(session),
                       BaseSessionListController::formatTime(session.updatedAt)}
        .join(QChar(0x1f));
}

// Missing or non-numeric counts read as 0, so the text "3" gives 0 while the number 3 gives 3.
// Negative numbers pass through as they are.
int MobileSessionTile::unreadCountOf(const ChatSession &session)
{
    const base::Json &m = session.metadata;
    if (m.is_object() && m.contains("unreadCount") && m["unreadCount"].is_number())
        return m["unreadCount"].get<int>();
    return 0;
}

// Everything the callbacks need is copied out of the card first, because the card can be rebuilt
// while the sheet is open. None of them captures this.
void MobileSessionTile::showContextMenu()
{
    QPointer<QWidget> context = window();
    QPointer<BaseSessionListController> controller = _controller;
    const QString id = _id;
    const QString name = _name;
    // Makes the callback for a controller action that takes just the session id. The controller is
    // tested when the item is chosen, not when the menu is built, and the failure text goes along
    // with the detached task.
    const auto run =
        [controller, id](QCoro::Task<void> (BaseSessionListController::*action)(QString), const QString &failure) {
        return [controller, id, action, failure] {
            if (controller)
                content::startDetached((controller.data()->*action)(id), failure);
        };
    };
    QList<MobileActionSheetItem> items{
        {QStringLiteral("push_pin"), _pinned ? T::kUnpin : T::kPin, std::nullopt,
         run(&BaseSessionListController::togglePinSession, QStringLiteral("切换置顶失败"))},
        {QStringLiteral("done_all"), T::kMarkRead, std::nullopt,
         run(&BaseSessionListController::markSessionAsRead, QStringLiteral("标记会话已读失败"))},
        {QStringLiteral("delete_outline"), T::kDelete, std::nullopt,
         [context, controller, id, name] {
        content::startDetached(confirmDeleteSession(context, controller, id, name), QStringLiteral("删除会话失败"));
         },
         std::nullopt, true},
        };
    content::startDetached(showMobileActionSheet(context, items, _name), QStringLiteral("打开会话菜单失败"));
}

void MobileSessionTile::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border is one pixel wide and centred on the path, so the path is moved in by half a
    // pixel. For a card from 0 to 100 the path runs from 0.5 to 99.5 and the border covers 0 to 1
    // and 99 to 100.
    const QRectF box = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, fillColour());
    // A press wins over keyboard focus, so a focused card that is pressed gets the 0.10 tint
    // alone, not both.
    if (isDown() || hasKeyboardFocus())
        p.fillPath(path, MobileKitStyle::withOpacity(k.onSurface, isDown() ? 0.10 : 0.06));
    if (_pinned) {
        // The clip keeps the straight strip inside the rounded corners. It has to be restored
        // before the border is drawn, or the outer half of the line would be cut off.
        p.save();
        p.setClipPath(path);
        p.fillRect(QRectF(box.left(), box.top(), kStripWidth, box.height()),
                   MobileKitStyle::withOpacity(k.primary, 0.36));
        p.restore();
    }
    const QColor border = _pinned ? MobileKitStyle::withOpacity(k.primary, k.dark ? 0.24 : 0.18) : k.outlineVariant;
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

// The position is kept for the drag test in mouseMoveEvent. Other buttons do not start the timer.
void MobileSessionTile::mousePressEvent(QMouseEvent *event)
{
    MobileSurfaceCard::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        _pressAt = event->position().toPoint();
        _hold->start();
    }
}

// The distance is the sum of both axes: with a drag threshold of 10, moving 6 across and 5 down
// makes 11 and ends the long press.
void MobileSessionTile::mouseMoveEvent(QMouseEvent *event)
{
    // A drag (a scroll or a pull) is no long press.
    if ((event->position().toPoint() - _pressAt).manhattanLength() > QApplication::startDragDistance())
        _hold->stop();
    MobileSurfaceCard::mouseMoveEvent(event);
}

// Stopping the timer first keeps a menu from opening after a short tap that has already been
// handled.
void MobileSessionTile::mouseReleaseEvent(QMouseEvent *event)
{
    _hold->stop();
    MobileSurfaceCard::mouseReleaseEvent(event);
}

void MobileSessionTile::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted so that the event does not travel on to a parent widget and open a second menu
    // there.
    event->accept();
    showContextMenu();
}

} // namespace tavrio
