/*
 * Keeps one overlay per host, sized to it, and masks it to the areas its popup layers occupy. An
 * application-wide event filter reports each press in the host's window through pointerDown before
 * the receiver gets it. Two time stamps are kept as properties on the window, the last press and
 * the last press that closed a popup, so that the static queries can answer without an overlay at
 * hand.
 */
#include "ui_kit/popup/popup_overlay.h"

#include "ui_kit/popup/popup_window_widget.h"

#include <QApplication>
#include <QMouseEvent>

namespace ui_kit {

namespace {

constexpr char hostProperty[] = "tavrio_popup_overlay_host";
constexpr char hitProperty[] = "tavrio_popup_hit_region";
constexpr char pressProperty[] = "tavrio_press_closed_popup";
constexpr char lastPressProperty[] = "tavrio_last_press";

PopupOverlay *overlayOf(QWidget *host)
{
    // Looking among the direct children first is what keeps a host to a single overlay.
    for (QObject *child : host->children())
        if (auto *overlay = qobject_cast<PopupOverlay *>(child))
            return overlay;
    return new PopupOverlay(host);
}

} // namespace

bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

PopupOverlay::PopupOverlay(QWidget *host) : QWidget(host), _host(host)
{
    setGeometry(host->rect());
    hide();
    host->installEventFilter(this);
    // The application filter sees presses on any widget, also those outside the host.
    qApp->installEventFilter(this);
}

PopupOverlay::~PopupOverlay() = default;

qulonglong PopupOverlay::lastPress(const QWidget *window)
{
    return window ? window->property(lastPressProperty).toULongLong() : 0;
}

bool PopupOverlay::pressClosedAPopup(const QWidget *window, const QMouseEvent *press)
{
    const QVariant stamp = window ? window->property(pressProperty) : QVariant();
    // The stamps must be equal, so the mark left by an earlier press does not count for a later
    // one and needs no clearing.
    return stamp.isValid() && stamp.toULongLong() == qulonglong(press->timestamp());
}

PopupOverlay *PopupOverlay::root(QWidget *context)
{
    return overlayOf(context->window());
}

PopupOverlay *PopupOverlay::nearest(QWidget *context)
{
    for (QWidget *w = context; w; w = w->parentWidget()) {
        // The window itself is still tested for the mark before the walk stops at it.
        if (w->property(hostProperty).toBool())
            return overlayOf(w);
        if (w->isWindow())
            break;
    }
    return root(context);
}

void PopupOverlay::markHost(QWidget *host)
{
    host->setProperty(hostProperty, true);
}

void PopupOverlay::addLayer(QWidget *layer)
{
    // Setting the parent hides a widget, so the layer has to be shown again afterwards.
    layer->setParent(this);
    layer->installEventFilter(this);
    layer->show();
    layer->raise();
    updateHitArea();
}

void PopupOverlay::setHitRegion(QWidget *layer, const QRegion &region)
{
    // The region is in the layer's own coordinates. It can be set before the layer is in an
    // overlay; then it is only stored until addLayer recomputes the area.
    layer->setProperty(hitProperty, QVariant::fromValue(region));
    if (auto *overlay = qobject_cast<PopupOverlay *>(layer->parentWidget()))
        overlay->updateHitArea();
}

void PopupOverlay::clearHitRegion(QWidget *layer)
{
    // An invalid value removes the property, so from the next updateHitArea on the layer counts
    // with its whole geometry.
    layer->setProperty(hitProperty, QVariant());
}

void PopupOverlay::updateHitArea()
{
    QRegion area;
    for (QObject *child : children()) {
        auto *layer = qobject_cast<QWidget *>(child);
        // isHidden asks only about the layer itself. While the overlay is hidden, isVisible would
        // be false for every layer, and the overlay could never come back.
        if (!layer || layer->isHidden())
            continue;
        const QVariant hit = layer->property(hitProperty);
        // Moved from layer to overlay coordinates: a region starting at (0, 0) in a layer at (10,
        // 20) covers the overlay from (10, 20).
        if (hit.isValid())
            area += hit.value<QRegion>().translated(layer->pos());
        else
            area += layer->geometry();
    }
    // An empty mask would mean "no mask": hide instead, so nothing is covered.
    if (area.isEmpty()) {
        hide();
        return;
    }
    setMask(area);
    setGeometry(_host->rect());
    show();
    raise();
}

bool PopupOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && event->type() == QEvent::Resize) {
        setGeometry(_host->rect());
        return false;
    }
    if (watched != _host && watched->parent() == this
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show
            || event->type() == QEvent::Hide)) {
        updateHitArea();
        return false;
    }
    // A press also passes through here on its way to the native window object, which is not a
    // widget and is skipped.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *receiver = static_cast<QWidget *>(watched);
        if (receiver->window() != _host->window())
            return false;
        // A press that is not accepted travels up the parents and passes here
        // again; only its first receiver counts.
        if (_hasLastPress && mouse->timestamp() == _lastPressStamp && mouse->globalPosition() == _lastPressPos)
            return false;
        _hasLastPress = true;
        _lastPressStamp = mouse->timestamp();
        _lastPressPos = mouse->globalPosition();
        // Stored before the signal, because popups read lastPress while they handle pointerDown.
        _host->window()->setProperty(lastPressProperty, QVariant::fromValue(qulonglong(mouse->timestamp())));
        const auto openLayers = [this] {
            int open = 0;
            for (QObject *child : children())
                if (auto *layer = qobject_cast<PopupWindowWidget *>(child); layer && !layer->isClosed())
                    ++open;
            return open;
        };
        // Counting before and after the signal shows whether this press closed something: from 2
        // open to 1 sets the mark. Closed popups are deleted later and are still children at this
        // point, hence the isClosed test.
        const int before = openLayers();
        Q_EMIT pointerDown(receiver);
        if (openLayers() < before)
            _host->window()->setProperty(pressProperty, QVariant::fromValue(qulonglong(mouse->timestamp())));
    }
    return false;
}

} // namespace ui_kit
