/*
 * Opens a menu layer for a widget and links nested menus into a tree of anchors. The parent link
 * is found by walking up the widgets, and opening a menu first closes its siblings, while closing
 * takes the children down before the menu itself. Escape, a press outside the tree, a resized
 * window or, for a root menu, a scrolled surrounding area ends the open state. The layer pointer
 * alone tells whether a menu is open, so it is set and cleared at fixed points in openMenu() and
 * closeImpl().
 */
#include "ui_kit/popup/custom_menu_anchor.h"

#include "ui_kit/popup/custom_menu_controller.h"
#include "ui_kit/popup/custom_menu_layer.h"
#include "ui_kit/popup/popup_overlay.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ui_kit {

CustomMenuAnchor::CustomMenuAnchor(CustomMenuController *controller, Config config, QWidget *parent)
    : QWidget(parent), _controller(controller), _config(std::move(config))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_config.contentBuilder) {
        _content = _config.contentBuilder(controller);
        layout->addWidget(_content);
    }
    if (_controller)
        _controller->attach(this);
}

CustomMenuAnchor::~CustomMenuAnchor()
{
    // Closing in dispose mode skips the parent's notification and openChanged, so no handler hears
    // from a half-destroyed anchor.
    if (isOpen())
        closeImpl(true);
    if (_parentAnchor)
        _parentAnchor->_childAnchors.removeAll(QPointer<CustomMenuAnchor>(this));
    _parentAnchor = nullptr;
    _childAnchors.clear();
    if (_controller)
        _controller->detach(this);
}

void CustomMenuAnchor::setController(CustomMenuController *controller)
{
    if (controller == _controller)
        return;
    // The old controller lets go before the new one is attached, so the anchor is not held by two
    // at once.
    if (_controller)
        _controller->detach(this);
    _controller = controller;
    if (_controller)
        _controller->attach(this);
}

bool CustomMenuAnchor::isOpen() const
{
    return !_menuLayer.isNull();
}

CustomMenuController *CustomMenuAnchor::controller() const
{
    return _controller;
}

CustomMenuLayer *CustomMenuAnchor::menuLayer() const
{
    return _menuLayer;
}

CustomMenuAnchor *CustomMenuAnchor::root()
{
    // Follows the links made by the last refreshParent(); an anchor without a parent is its own
    // root.
    CustomMenuAnchor *a = this;
    while (a->_parentAnchor)
        a = a->_parentAnchor;
    return a;
}

QPointF CustomMenuAnchor::menuOffset() const
{
    return _config.kit.fixedMenuOffset ? _config.kit.menuOffset : _config.menuOffset;
}

void CustomMenuAnchor::refreshParent()
{
    CustomMenuAnchor *found = nullptr;
    // A menu layer is a child of the overlay, not of the anchor that opened it. When the walk
    // meets a layer it therefore jumps to that layer's anchor, which is how an anchor inside a
    // menu finds its parent.
    for (QWidget *w = parentWidget(); w && !found; w = w->parentWidget()) {
        if (auto *a = qobject_cast<CustomMenuAnchor *>(w))
            found = a;
        else if (auto *layer = qobject_cast<CustomMenuLayer *>(w))
            found = layer->anchor();
    }
    // Returning on an unchanged parent keeps repeated Show events from adding this anchor to the
    // child list twice.
    if (found == _parentAnchor)
        return;
    if (_parentAnchor)
        _parentAnchor->_childAnchors.removeAll(QPointer<CustomMenuAnchor>(this));
    _parentAnchor = found;
    if (found)
        found->_childAnchors.append(this);
}

void CustomMenuAnchor::watchScrollArea()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    if (area == _watchedScroll)
        return;
    // The old area's scroll bars are released first, or scrolling an area the anchor has left
    // would still close its menu.
    if (_watchedScroll) {
        disconnect(_watchedScroll->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(_watchedScroll->horizontalScrollBar(), nullptr, this, nullptr);
    }
    _watchedScroll = area;
    if (!area)
        return;
    // A root menu would float away from a scrolled anchor; nested ones follow their root.
    auto onScroll = [this] {
        if (isRoot() && isOpen())
            closeMenu();
    };
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, onScroll);
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, onScroll);
}

bool CustomMenuAnchor::event(QEvent *e)
{
    // Showing and reparenting can both put the anchor under other ancestors, so the parent link,
    // the scroll area and the window filter are looked up again.
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) {
        refreshParent();
        watchScrollArea();
        QWidget *win = window();
        if (win != _watchedWindow) {
            if (_watchedWindow)
                _watchedWindow->removeEventFilter(this);
            _watchedWindow = win;
            win->installEventFilter(this);
            _lastViewSize = win->size();
        }
    }
    return QWidget::event(e);
}

bool CustomMenuAnchor::eventFilter(QObject *watched, QEvent *event)
{
    // While the menu is open this filter sits on the window and on the application, so one resize
    // can arrive twice. The stored size makes the second arrival do nothing.
    if (watched == _watchedWindow && event->type() == QEvent::Resize) {
        const QSize size = _watchedWindow->size();
        if (_lastViewSize.isValid() && size != _lastViewSize) {
            CustomMenuAnchor *r = root();
            if (r->isOpen())
                r->closeMenu();
        }
        _lastViewSize = size;
        return false;
    }
    // The application filter also sees a key on its way through other objects, so it is handled
    // only at the focus widget. That widget must lie inside the anchor, since isAncestorOf() is
    // false for the anchor itself.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()
        && isAncestorOf(static_cast<QWidget *>(watched)) && isOpen()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            root()->closeMenu();
            return true;
        }
        // With the tree open, Tab and Shift+Tab find no sibling anchor to move to.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
    }
    return false;
}

void CustomMenuAnchor::openMenu()
{
    if (isOpen())
        return;
    // The parent link must be fresh here, because closing the open siblings goes through it.
    refreshParent();
    if (_parentAnchor) {
        _parentAnchor->closeChildren(false);
        _parentAnchor->childChangedOpenState();
    }
    PopupOverlay *overlay = PopupOverlay::nearest(this);
    _menuLayer = new CustomMenuLayer(this, overlay);
    connect(overlay, &PopupOverlay::pointerDown, this, &CustomMenuAnchor::onPointerDown, Qt::UniqueConnection);
    // Needed only while the menu is open, for the keys in eventFilter(); closeImpl() takes it off
    // again.
    qApp->installEventFilter(this);
    Q_EMIT openChanged(true);
}

void CustomMenuAnchor::closeImpl(bool inDispose)
{
    if (!isOpen())
        return;
    closeChildren(inDispose);
    CustomMenuLayer *layer = _menuLayer;
    // Cleared before the teardown, so isOpen() is already false for anything called from here on
    // and a nested close returns at once.
    _menuLayer = nullptr;
    if (PopupOverlay *overlay = qobject_cast<PopupOverlay *>(layer->parentWidget())) {
        disconnect(overlay, &PopupOverlay::pointerDown, this, &CustomMenuAnchor::onPointerDown);
        // Deletion is deferred, so the layer is still in the overlay here and has to be hidden
        // before the hit area is updated.
        layer->hide();
        overlay->updateHitArea();
    }
    // The close may come from an event of a widget inside the layer, which must outlive that
    // event.
    layer->deleteLater();
    qApp->removeEventFilter(this);
    if (inDispose)
        return;
    if (_parentAnchor)
        _parentAnchor->childChangedOpenState();
    Q_EMIT openChanged(false);
}

void CustomMenuAnchor::closeChildren(bool inDispose)
{
    // Works on a copy, since openChanged handlers may alter the child list during the loop. The
    // guarded pointers skip children deleted meanwhile.
    const QList<QPointer<CustomMenuAnchor>> snapshot = _childAnchors;
    for (const auto &child : snapshot)
        if (child)
            child->closeImpl(inDispose);
}

// Passes the change up to the root and schedules a repaint of each anchor on the way.
void CustomMenuAnchor::childChangedOpenState()
{
    if (_parentAnchor)
        _parentAnchor->childChangedOpenState();
    update();
}

void CustomMenuAnchor::collectMembers(QList<const QWidget *> &members)
{
    members.append(this);
    if (_menuLayer)
        members.append(_menuLayer);
    for (const auto &child : std::as_const(_childAnchors))
        if (child)
            child->collectMembers(members);
}

// Tests against the whole tree from the root, so a press in a parent's menu or on its anchor
// counts as inside for a nested menu too.
bool CustomMenuAnchor::insideTree(const QWidget *w)
{
    QList<const QWidget *> members;
    root()->collectMembers(members);
    for (const QWidget *m : members)
        if (isInside(w, m))
            return true;
    return false;
}

// Each open anchor hears the same press. One that an ancestor has just closed is stopped by the
// isOpen() test.
void CustomMenuAnchor::onPointerDown(QWidget *receiver)
{
    // Never consumed: the press still reaches what it was aimed at.
    if (isOpen() && !insideTree(receiver))
        closeMenu();
}

} // namespace ui_kit
