/*
 * Lays a child widget over its whole host, draws the scrim and the panel's surface itself, and
 * holds the given panel at the right. A filter on the host keeps the geometry in step with its
 * size. Outside taps and the closing keys lead to the same close routine, which announces the end
 * once and then deletes the drawer together with the panel.
 */
#include "app/view/mobile/search/mobile_right_drawer.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileRightDrawer::MobileRightDrawer(QWidget *host, QWidget *panel) : QWidget(host), _host(host), _panel(panel)
{
    setFocusPolicy(Qt::StrongFocus);
    // The drawer becomes the panel's owner, so the caller must not keep using the panel after the
    // drawer is gone.
    _panel->setParent(this);
    // The rounded surface is painted by the drawer beneath; a panel filling its own background
    // would square off the corners.
    _panel->setAutoFillBackground(false);
    host->installEventFilter(this);
    place();
    show();
    raise();
    // Without the focus, Escape and the back key would not reach the drawer.
    setFocus();
}

QRect MobileRightDrawer::panelRect() const
{
    // The width is cut to whole pixels: a host 390 wide gives a panel of 331 starting at 59.
    const int w = int(width() * kWidthShare);
    return {width() - w, 0, w, height()};
}

void MobileRightDrawer::place()
{
    if (_host)
        setGeometry(_host->rect());
    // Has to follow the drawer's own resize, since the panel's rectangle is worked out from the
    // drawer's size.
    _panel->setGeometry(panelRect());
}

void MobileRightDrawer::close()
{
    // A second tap or key before the deferred deletion must not emit `closed` again.
    if (_closing)
        return;
    _closing = true;
    hide();
    Q_EMIT closed();
    // Deferred because the call can come from the drawer's own event handler, and the slots of
    // `closed` may still use the drawer.
    deleteLater();
}

bool MobileRightDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MobileRightDrawer::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.scrim, 0.4));
    const QRectF panel = panelRect();
    QPainterPath shape;
    // Rounded on the left only: the right edge runs off the screen.
    shape.addRoundedRect(panel.adjusted(0, 0, kRadius, 0), kRadius, kRadius);
    // The shape is 12 pixels wider than the panel, which pushes its right corners past the edge;
    // the intersection trims that surplus.
    p.fillPath(shape.intersected([&] {
        QPainterPath clip;
        clip.addRect(panel);
        return clip;
    }()),
               k.surface);
}

void MobileRightDrawer::mousePressEvent(QMouseEvent *event)
{
    // Presses the panel's children leave unhandled arrive here too, so the position decides: blank
    // parts of the panel do not close it.
    if (!panelRect().contains(event->position().toPoint()))
        close();
}

void MobileRightDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
