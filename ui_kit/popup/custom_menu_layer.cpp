/*
 * Hosts one anchor's open menu in the overlay and answers its keys. rebuild() makes the panel from
 * the anchor's config and calls place(), which works out the geometry and reports it to
 * onMenuLayout(). The first report, or one with a changed side, schedules another rebuild() on the
 * next event loop turn, and the layer is shown only after that. The cycle settles once a placement
 * confirms the recorded side.
 */
#include "ui_kit/popup/custom_menu_layer.h"

#include "ui_kit/popup/custom_menu_anchor.h"
#include "ui_kit/popup/menu_layout.h"
#include "ui_kit/popup/menu_panel.h"
#include "ui_kit/popup/popup_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace ui_kit {

CustomMenuLayer::CustomMenuLayer(CustomMenuAnchor *anchor, PopupOverlay *overlay)
    : QWidget(nullptr), _anchor(anchor), _overlay(overlay)
{
    // Skipped by traversal itself: only the items inside take focus.
    setFocusPolicy(Qt::NoFocus);
    hide();
    overlay->addLayer(this);
    // Keeps the layer invisible whatever addLayer() did to its visibility; the restyle scheduled
    // by onMenuLayout() is what shows it.
    hide();
    overlay->updateHitArea();
    // Installed on the application so that the menu keys are seen before the focused item handles
    // them.
    qApp->installEventFilter(this);
    rebuild();
}

CustomMenuLayer::~CustomMenuLayer() = default;

void CustomMenuLayer::rebuild()
{
    delete _panel;
    const CustomMenuAnchor::Config &config = _anchor->config();
    const AppThemeData &theme = appColor().theme();
    // _opensBelow starts out true, so the first build asks for the style of a menu below its
    // anchor; the real side is known only after place().
    const MenuStyle anchorStyle = config.styleBuilder ? config.styleBuilder(_opensBelow) : MenuStyle{};
    const MenuStyle panelStyle = MenuStyle::resolve(anchorStyle, config.themeMenuStyle, MenuStyle::menuDefaults(theme));
    // Placement, density, padding and cursor of a root menu follow the menu-bar defaults.
    const MenuStyle layerStyle = _anchor->isRoot()
        ? MenuStyle::resolve(anchorStyle, config.themeMenuBarStyle, MenuStyle::menuBarDefaults(theme))
        : panelStyle;
    const QPointF density = layerStyle.visualDensity.value_or(QPointF());
    _panel = new MenuPanel(this);
    _panel->setLayoutDirection(_anchor->layoutDirection());
    if (layerStyle.mouseCursor)
        setCursor(*layerStyle.mouseCursor);
    // Asked for again on every rebuild, so a menu that gets revealed has built its items at least
    // twice. The builder must return fresh widgets each time.
    if (config.menuItems)
        _panel->setItems(config.menuItems());
    MenuStyle look = panelStyle;
    // The look comes from the panel style, but the alignment must be the layer's: place() reads it
    // back from the panel, and for a root menu it follows the menu-bar defaults.
    look.alignment = layerStyle.alignment;
    _panel->setStyle(look, densityAdjustedPadding(layerStyle.padding, density), menuSizeConstraints(panelStyle, density));
    _panel->show();
    place();
}

void CustomMenuLayer::place()
{
    if (!_overlay || !_anchor)
        return;
    const QSizeF overlaySize = _overlay->size();
    const QSize size = _panel->preferredSize(MenuLayout::maxMenuSize(overlaySize));
    MenuLayout layout;
    // Both corners are taken in window coordinates and subtracted, which gives the anchor's place
    // in the overlay: an anchor at (120, 40) and an overlay at (0, 30) give (120, 10). This relies
    // on both being in the same window.
    const QPoint topLeft = _anchor->mapTo(_anchor->window(), QPoint(0, 0)) - _overlay->mapTo(_overlay->window(), QPoint(0, 0));
    layout.anchorBounds = QRectF(topLeft, QSizeF(_anchor->size()));
    layout.rightToLeft = _anchor->layoutDirection() == Qt::RightToLeft;
    layout.alignment = _panel->style().alignment.value_or(_anchor->isRoot() ? Alignment::bottomStart() : Alignment::topEnd());
    layout.menuOffset = _anchor->menuOffset();
    layout.nested = !_anchor->isRoot();
    const QPointF pos = layout.position(overlaySize, size);
    const QMargins m(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    // The layer is larger than the panel by the shadow's room: a 200 x 100 menu at (50, 80) makes
    // a 212 x 112 layer at (44, 74), with the panel at (6, 6) inside it.
    setGeometry(QRect(pos.toPoint(), size).marginsAdded(m));
    _panel->setGeometry(rect().marginsRemoved(m));
    PopupOverlay::setHitRegion(this, QRegion(_panel->geometry()));
    onMenuLayout(layout.anchorBounds, QRectF(pos, QSizeF(size)));
}

void CustomMenuLayer::onMenuLayout(const QRectF &anchor, const QRectF &menu)
{
    const bool below = menuOpensBelow(anchor, menu);
    if (below == _opensBelow && _revealOpacity == 1.0)
        return;
    _revealOpacity = 1.0;
    // Recorded even while a restyle is pending, so several reports in one turn lead to a single
    // rebuild that uses the latest side.
    _opensBelow = below;
    if (_restylePending)
        return;
    _restylePending = true;
    // One restyle on the next turn: the content built while invisible is replaced.
    QPointer<CustomMenuLayer> guard(this);
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        // Cleared before rebuild(), because its place() may report the other side and must then be
        // able to schedule a further pass.
        _restylePending = false;
        ++_restyles;
        rebuild();
        show();
        raise();
        if (_overlay)
            _overlay->updateHitArea();
    });
}

QRect CustomMenuLayer::menuRect() const
{
    return _panel->geometry().translated(pos());
}

void CustomMenuLayer::paintEvent(QPaintEvent *)
{
    const MenuStyle &style = _panel->style();
    const double elevation = style.elevation.value_or(0);
    if (!style.shape || elevation <= 0 || !style.shadowColor)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = menuShapePath(*style.shape, QRectF(_panel->geometry()));
    // A soft shadow falling slightly down, deeper with the elevation.
    const int rings = std::min(shadowMargin, int(elevation) + 2);
    // Half of a pen 2 * i wide falls outside the shape, so ring i reaches i pixels out. The
    // strokes overlap near the edge and their faint colour adds up there. Elevation 3 gives 5
    // rings of alpha 0.022, shifted down by 1 pixel.
    for (int i = rings; i >= 1; --i) {
        QColor c = *style.shadowColor;
        c.setAlphaF(float(0.022 * elevation / 3));
        p.strokePath(shape.translated(0, elevation / 3), QPen(c, 2 * i));
    }
}

QList<QWidget *> CustomMenuLayer::focusableItems() const
{
    QList<QWidget *> items;
    QWidget *w = const_cast<CustomMenuLayer *>(this);
    // Reading order of the ambient traversal: the focus chain from the layer.
    for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        // The focus chain is a ring through the whole window, so widgets outside this menu are
        // passed over and the walk ends on coming back to the layer.
        if (!isAncestorOf(next))
            continue;
        // Visibility is judged relative to the layer, so items count even while the layer itself
        // is still hidden.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(w) && !items.contains(next))
            items.append(next);
    }
    return items;
}

QWidget *CustomMenuLayer::firstFocusableItem() const
{
    const QList<QWidget *> items = focusableItems();
    return items.isEmpty() ? const_cast<CustomMenuLayer *>(this) : items.first();
}

bool CustomMenuLayer::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Arrow keys from the keypad carry KeypadModifier and still count; combinations with Ctrl, Alt
    // or Meta are left to others.
    if (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    QWidget *focus = QApplication::focusWidget();
    const QList<QWidget *> items = focusableItems();
    // This is -1 when the focused widget is not one of the items; Up and Down then move nothing
    // but are still consumed.
    const int index = items.indexOf(focus);
    switch (key) {
    case Qt::Key_Escape:
        // Closing starts at the root, so Escape in a submenu does not stop at that submenu.
        if (CustomMenuAnchor *root = _anchor ? _anchor->root() : nullptr)
            root->closeMenu();
        return true;
    case Qt::Key_Up:
        // The first item keeps focus: the anchor's own content offers none.
        if (index > 0)
            items[index - 1]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Down:
        if (index >= 0 && index + 1 < items.size())
            items[index + 1]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

bool CustomMenuLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    QWidget *focus = QApplication::focusWidget();
    // An application filter can see one key press several times, for the window object and for
    // each parent it propagates to. Acting only on the focused widget's own delivery keeps one
    // press from moving two items.
    if (!focus || !isAncestorOf(focus) || watched != focus)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    return handleKey(key->key(), key->modifiers());
}

} // namespace ui_kit
