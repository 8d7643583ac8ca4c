#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobilePullToRefresh;
class MobileSessionBanner;
class MobileSessionTile;

namespace mobile {
class SessionListController;
}

// The message tab's "消息" sub-tab: the connection banner, then one card per
// conversation under pull-to-refresh, or the empty state. It keeps nothing of
// its own and redraws whenever its controller updates.
class MobileSessionListPage final : public QWidget
{
    Q_OBJECT

public:
    using OpenAction = std::function<void(const QString &sessionId)>;

    MobileSessionListPage(mobile::SessionListController *controller, OpenAction open, QWidget *parent = nullptr);

    mobile::SessionListController *controller() const { return _controller; }
    // The control the page's own ones follow when Tab moves on; the cards
    // are made later than the bar above them, so the order is set here.
    void setFocusAnchor(QWidget *anchor);
    QList<MobileSessionTile *> tiles() const;
    MobileSessionTile *tile(const QString &sessionId) const;
    // The banner on show, if any.
    MobileSessionBanner *banner() const;
    bool showsEmptyState() const;
    QScrollArea *list() const { return _list; }
    MobilePullToRefresh *pull() const { return _pull; }

private:
    void rebuild();
    void placeBanner(QVBoxLayout *into, int index);
    void orderFocus();

    QPointer<mobile::SessionListController> _controller;
    OpenAction _open;
    QStackedWidget *_states = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QWidget *_empty = nullptr;
    QVBoxLayout *_emptyColumn = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    QPointer<MobileSessionBanner> _banner;
    QPointer<QWidget> _anchor;
    QList<QPointer<MobileSessionTile>> _tiles;
};

} // namespace tavrio
