#pragma once

#include "app/view/desktop/ai/employee/session_list/session_list_scope.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class DesktopSidebarCollapsibleSectionHeader;
class SessionListController;
class SessionPreviewTile;

// A sidebar section of sessions ("置顶" or "会话") over the shared session list
// controller: a foldable header, optionally with the new-session button, and
// the rows of its scope. It rebuilds whenever the controller updates its view.
class SessionListView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kNewSessionTip = QStringLiteral("新建会话");

    struct Options
    {
        QString title;
        SessionListScope scope = SessionListScope::regular;
        bool collapsed = false;
        std::function<void()> onToggleCollapsed;
        bool showCreateButton = false;
        bool hideWhenEmpty = false;
        std::function<void(const QString &sessionId)> onSessionTap;
    };

    SessionListView(SessionListController *controller, Options options, QWidget *parent = nullptr);

    SessionListController *controller() const { return _controller; }
    void setCollapsed(bool collapsed);
    bool collapsed() const { return _options.collapsed; }
    QList<ChatSession> sessionsForScope() const;
    const QList<SessionPreviewTile *> &tiles() const { return _tiles; }
    SessionPreviewTile *tile(const QString &sessionId) const;
    DesktopSidebarCollapsibleSectionHeader *header() const { return _header; }
    DesktopIconButton *createButton() const { return _create; }

Q_SIGNALS:
    // The new-session button was pressed.
    void newSessionRequested();

private:
    void _rebuild();
    void _showNewSessionDialog();

    SessionListController *_controller;
    Options _options;
    DesktopSidebarCollapsibleSectionHeader *_header = nullptr;
    DesktopIconButton *_create = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QList<SessionPreviewTile *> _tiles;
};

} // namespace tavrio
