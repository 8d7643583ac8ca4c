/*
 * Builds one sidebar row from a copy of a session and the controller's employee data. The texts,
 * the unread count and the online dot are worked out once in the constructor, so a change shows up
 * when the list replaces the row. Child widgets ignore the mouse, which leaves clicks, hovering
 * and the context menu to the row itself. Menu choices end in the static applyMenuValue, which
 * addresses a session by its employee id, not its session id.
 */
#include "app/view/desktop/ai/employee/session_list/session_preview_tile.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_scope.h"
#include "app/view/desktop/ai/employee/session_list/session_online_dot.h"
#include "app/view/desktop/ai/employee/session_list/session_unread_badge.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/view/desktop/ai/employee/team_style/team_row_fade.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "base/json_util.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Metadata that is not an object, or a count that is missing or not a number, gives 0. The type
// check must come before get, which throws on a string such as "3".
int unreadCount(const ChatSession &s)
{
    const base::Json &m = s.metadata;
    if (!m.is_object() || !m.contains("unreadCount") || !m["unreadCount"].is_number())
        return 0;
    return m["unreadCount"].get<int>();
}

// The delete entry's icon and label, both in the rose colour.
QWidget *roseEntry(const QString &icon, const QString &label)
{
    // Lined up with the other entries' icon and label, which the menu paints.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const auto rose = [](const DesktopLayoutTokens &t) { return t.roseColor(); };
    row->addWidget(EmployeeDetailStyle::glyph(icon, 18, rose, box), 0, Qt::AlignVCenter);
    row->addWidget(EmployeeDetailStyle::text(label, 13, QFont::Normal, rose, 1, 0, box), 1, Qt::AlignVCenter);
    // Lets mouse events through to the widget that hosts the entry, so the custom content does not
    // swallow the click.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

} // namespace

// The base class is initialised before the members, so it reads session.title before the session
// is moved into _session.
SessionPreviewTile::SessionPreviewTile(ChatSession session, SessionListController *controller, bool selected,
                                       std::function<void()> onTap, QWidget *parent)
    : DesktopPressable(session.title, parent), _session(std::move(session)), _controller(controller),
      _selected(selected), _onTap(std::move(onTap))
{
    // employeeId() reads _session, which is already filled here. When no employee is found, the
    // name falls back to the session title, the accent to the primary colour and the avatar image
    // to an empty string.
    const auto employee = _controller->getEmployeeByUuid(employeeId());
    _displayName = employee ? employee->name : _session.title;
    // Replaces the title given to the base class, since the employee's name may differ from it.
    setText(_displayName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _fade = new TeamRowFade(this, kFadeMs);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto *avatarBox = new QWidget(this);
    avatarBox->setFixedSize(kAvatarSize, kAvatarSize);
    const QColor accent = employee ? DesktopAiTeamStyle::accentForText(DesktopLayoutTokens::current(), employee->name)
                                   : DesktopLayoutTokens::current().primaryColor();
    _avatar = DesktopAiTeamStyle::avatar(_displayName, kAvatarSize, accent,
                                         employee ? employee->avatar.value_or(QString()) : QString(), avatarBox);
    if (_controller->isEmployeeOnline(employeeId())) {
        _dot = new SessionOnlineDot(avatarBox);
        // The dot sits in no layout. Moving it by the avatar size less its own 12 px on both axes
        // puts it flush with the lower right corner.
        _dot->move(kAvatarSize - SessionOnlineDot::kSize, kAvatarSize - SessionOnlineDot::kSize);
    }
    row->addWidget(avatarBox, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(6);
    _name = EmployeeDetailStyle::text(
        _displayName, 13, selected ? QFont::Bold : QFont::DemiBold,
        [selected](const DesktopLayoutTokens &t) { return selected ? t.primaryStrongColor() : t.neutralTextColor(); },
        1, 0, this);
    // The stretch gives the name all spare width, which keeps the badge and the time at the right
    // edge.
    first->addWidget(_name, 1);
    _badge = new SessionUnreadBadge(unreadCount(_session), this);
    first->addWidget(_badge, 0, Qt::AlignVCenter);
    _time = EmployeeDetailStyle::text(
        BaseSessionListController::formatTime(_session.updatedAt), 11, QFont::Normal,
        [](const DesktopLayoutTokens &t) { return t.neutralFaintColor(); }, 1, 0, this);
    first->addWidget(_time, 0, Qt::AlignVCenter);
    texts->addLayout(first);
    _preview = EmployeeDetailStyle::text(
        BaseSessionListController::getSessionPreview(_session).trimmed(), 12, QFont::Normal,
        [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 1, 0, this);
    texts->addWidget(_preview);
    row->addLayout(texts, 1);

    // Must follow the creation of all children, because findChildren returns only those that exist
    // now. It searches recursively, so the dot inside the avatar box is covered too.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
}

// Returns nothing unless the metadata holds a string under the key; an empty string still counts
// as an id. Without an id the row still works, but its menu choices do nothing.
std::optional<QString> SessionPreviewTile::employeeId() const
{
    const base::Json &m = _session.metadata;
    if (!m.is_object() || !m.contains("employeeId") || !m["employeeId"].is_string())
        return std::nullopt;
    return base::fromStd(m["employeeId"].get<std::string>());
}

QStringList SessionPreviewTile::menuValues() const
{
    // showContextMenu takes the pin entry's value by position, so it has to stay first.
    return {isPinnedSession(_session) ? QStringLiteral("unpin") : QStringLiteral("pin"), QStringLiteral("markRead"),
            QStringLiteral("delete")};
}

void SessionPreviewTile::applyMenuValue(const QString &value)
{
    applyMenuValue(_controller, employeeId(), value);
}

// Static, so that a menu can carry out a choice after its tile is gone. Both pin and unpin call
// the same toggle and differ only in what the menu shows. A value that matches none of the
// branches is ignored.
void SessionPreviewTile::applyMenuValue(SessionListController *controller, const std::optional<QString> &employeeId,
                                        const QString &value)
{
    if (!controller || !employeeId)
        return;
    if (value == u"pin" || value == u"unpin")
        controller->togglePinSession(*employeeId);
    else if (value == u"markRead")
        controller->markSessionAsRead(*employeeId);
    else if (value == u"delete")
        controller->deleteSession(*employeeId);
}

void SessionPreviewTile::showContextMenu(const QPoint &at)
{
    QWidget *overlay = window();
    if (!overlay)
        return;
    const bool pinned = isPinnedSession(_session);
    const QColor muted = DesktopLayoutTokens::current().neutralMutedColor();
    struct Entry
    {
        QString value, label, icon;
    };
    const QList<Entry> entries{
        {menuValues().at(0), pinned ? kUnpin : kPin, QStringLiteral("push_pin")},
        {QStringLiteral("markRead"), kMarkRead, QStringLiteral("done_all")},
        {QStringLiteral("delete"), kDelete, QStringLiteral("delete_outline")},
    };
    // The controller outlives the tile: a choice rebuilds the list and so removes it.
    QPointer<SessionListController> controller(_controller);
    // Copied now for the same reason as the guarded controller: the handlers must not reach back
    // into the tile.
    const std::optional<QString> id = employeeId();
    std::vector<ui_kit::DropMenu> menu;
    for (const Entry &e : entries) {
        ui_kit::DropMenu item;
        item.text = e.label;
        // The delete entry supplies its own widget to get the rose colour for icon and label, so
        // it sets no icon of its own.
        if (e.value == u"delete")
            item.child = [e] { return roseEntry(e.icon, e.label); };
        else
            item.icon = EmployeeDetailStyle::glyphIcon(e.icon, 18, muted);
        const QString value = e.value;
        item.onTap = [controller, id, value](QWidget *context) {
            // The menu closes before the action runs, as that action can rebuild the list the menu
            // was opened from.
            ui_kit::hideDropMenu(context);
            applyMenuValue(controller, id, value);
        };
        menu.push_back(std::move(item));
    }
    // Converts from tile to screen to window coordinates. In a row whose origin is at (0, 300) in
    // the window, a click at (20, 10) becomes (20, 310). The empty rectangle makes that very point
    // the anchor.
    const QPointF point = overlay->mapFromGlobal(QPointF(mapToGlobal(at)));
    ui_kit::showMouseDropMenu(this, QRectF(point, QSizeF(0, 0)), std::move(menu), kMenuWidth, kMenuEntryHeight);
}

void SessionPreviewTile::contextMenuEvent(QContextMenuEvent *event)
{
    showContextMenu(event->pos());
    // An accepted event is not passed on to the parent widget, which could otherwise answer the
    // same click.
    event->accept();
}

void SessionPreviewTile::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Keyboard focus shades the row just as hovering and pressing do, so the focused row can be
    // seen without a mouse.
    p.setBrush(_fade->colourFor(
        DesktopAiTeamStyle::rowSurface(t, state.hovered || state.pressed || hasKeyboardFocus(), _selected)));
    // The highlight is inset by 6 px at the sides and 1 px above and below. With the list's
    // spacing of 2, neighbouring highlights are 1 + 2 + 1 = 4 px apart, and the row's margin of 10
    // starts the content 4 px inside the highlight.
    p.drawRoundedRect(QRectF(rect()).adjusted(6, 1, -6, -1), 8, 8);
}

} // namespace tavrio
