/*
 * Shows one scope of the shared session list as a header above a column of tiles. Tiles are not
 * updated in place: each viewUpdated from the controller discards them all and builds new ones
 * from the filtered sessions. Folding only changes visibility and needs no rebuild. Taps and fold
 * requests leave through the callbacks in the options, while toasts the controller asks for are
 * shown from here.
 */
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat_tools/new_session_dialog.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_preview_tile.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/sidebar_section_action_button_style.h"

#include <QVBoxLayout>

namespace tavrio {

SessionListView::SessionListView(SessionListController *controller, Options options, QWidget *parent)
    : QWidget(parent), _controller(controller), _options(std::move(options))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without this option _create stays null, and the header below receives that null as its
    // action.
    if (_options.showCreateButton) {
        _create = new DesktopIconButton(QStringLiteral("add"), 17, sidebarSectionActionButtonStyle(t), kNewSessionTip);
        connect(_create, &QAbstractButton::clicked, this, [this] { _showNewSessionDialog(); });
    }
    // The callback only passes the fold request on. This view's own state changes in setCollapsed,
    // which the owner has to call in response.
    _header = new DesktopSidebarCollapsibleSectionHeader({_options.title, _options.collapsed,
                                                          [this] {
        if (_options.onToggleCollapsed)
            _options.onToggleCollapsed();
                                                          },
                                                          _create},
                                                         DesktopSectionHeaderStyle::fromTokens(t), this);
    _header->setAccessibleName(_options.title);
    column->addWidget(_header);
    _list = new QWidget(this);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(2);
    column->addWidget(_list);
    // Maximum caps the section at the height of its size hint, so spare sidebar space does not
    // stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(_controller, &BaseSessionListController::viewUpdated, this, [this] { _rebuild(); });
    connect(_controller, &BaseSessionListController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    // The signal reports later changes only, so the first rows are built directly. The header,
    // list and layout must exist by now.
    _rebuild();
}

QList<ChatSession> SessionListView::sessionsForScope() const
{
    // The namespace prefix is needed because the plain name would find this member, which takes no
    // arguments.
    return tavrio::sessionsForScope(_controller->filteredSessions(), _options.scope);
}

SessionPreviewTile *SessionListView::tile(const QString &sessionId) const
{
    // The returned tile is only good until the next rebuild, which schedules every tile for
    // deletion.
    for (SessionPreviewTile *t : _tiles)
        if (t->session().id == sessionId)
            return t;
    return nullptr;
}

void SessionListView::setCollapsed(bool collapsed)
{
    if (_options.collapsed == collapsed)
        return;
    _options.collapsed = collapsed;
    _header->setCollapsed(collapsed);
    // An empty list stays hidden even when unfolded. _rebuild applies the same condition, so the
    // two must be kept in step.
    _list->setVisible(!collapsed && !_tiles.isEmpty());
}

void SessionListView::_rebuild()
{
    // A tile may be the one whose click or menu led here.
    for (SessionPreviewTile *t : std::as_const(_tiles)) {
        // deleteLater leaves the tile alive until control is back in the event loop, so it is
        // hidden and taken out of the layout at once to keep it from showing beside the new rows.
        t->hide();
        _listLayout->removeWidget(t);
        t->deleteLater();
    }
    _tiles.clear();
    const QList<ChatSession> rows = sessionsForScope();
    const bool hidden = _options.hideWhenEmpty && rows.isEmpty();
    // Showing a widget without a parent would open it as a window.
    if (hidden)
        hide();
    else if (parentWidget())
        show();
    const std::optional<QString> selected = _controller->selectedSessionId;
    for (const ChatSession &session : rows) {
        const QString id = session.id;
        // The tap handler captures the id, not the loop's session reference, which is gone by the
        // time of a click.
        auto *row = new SessionPreviewTile(
            session, _controller, selected && *selected == id,
            [this, id] {
            if (_options.onSessionTap)
                _options.onSessionTap(id);
            },
            _list);
        _listLayout->addWidget(row);
        _tiles << row;
    }
    _list->setVisible(!_options.collapsed && !_tiles.isEmpty());
}

void SessionListView::_showNewSessionDialog()
{
    Q_EMIT newSessionRequested();
    // The callback takes a copy of onSessionTap instead of this, so it does not depend on the view
    // still existing when the dialog reports an id.
    NewSessionDialog::show(this, _controller, [tap = _options.onSessionTap](QString id) {
        if (tap)
            tap(id);
    });
}

} // namespace tavrio
