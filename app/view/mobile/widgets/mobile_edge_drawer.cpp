/*
 * Slides a panel in over its host and dims the rest. One number, the progress, drives everything:
 * the animation changes it, and each change moves the panel and repaints the scrim. The open flag
 * flips at once when opening or closing is asked for, while the widget itself stays visible until
 * the closing slide ends. An application-wide event filter watches for the opening swipe, and only
 * while the drawer is closed.
 */
#include "app/view/mobile/widgets/mobile_edge_drawer.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

MobileEdgeDrawer::MobileEdgeDrawer(QWidget *host, QWidget *panel)
    : QWidget(host), _host(host), _panel(panel), _slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("mobileEdgeDrawer"));
    panel->setParent(this);
    _slide->setDuration(220);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setProgress(v.toDouble()); });
    connect(_slide, &QVariantAnimation::finished, this, [this] {
        // The signal also comes at the end of an opening slide, when the drawer must stay visible.
        if (!_open)
            hide();
    });
    host->installEventFilter(this);
    // The swipe may start on any child of the host, which sees the press first.
    qApp->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    place();
}

MobileEdgeDrawer::~MobileEdgeDrawer()
{
    qApp->removeEventFilter(this);
}

int MobileEdgeDrawer::panelWidth() const
{
    // A host 320 wide gives a panel of 272; one 400 wide would give 340 and is capped at 304.
    return _host ? qMin(kMaxWidth, int(_host->width() * 0.85)) : kMaxWidth;
}

void MobileEdgeDrawer::place()
{
    if (!_host)
        return;
    setGeometry(_host->rect());
    const int w = panelWidth();
    // With w = 304 the panel's x runs from -304 at progress 0 through -152 at 0.5 to 0 at 1.
    _panel->setGeometry(int(-w + w * _progress), 0, w, height());
}

void MobileEdgeDrawer::setProgress(double progress)
{
    _progress = progress;
    place();
    update();
}

void MobileEdgeDrawer::open()
{
    if (_open)
        return;
    _open = true;
    show();
    raise();
    // Key events go to the focused widget, so Escape reaches keyPressEvent only with the focus
    // here.
    setFocus(Qt::OtherFocusReason);
    _slide->stop();
    // Starting from the present progress lets a drawer caught halfway through closing turn round
    // without a jump.
    _slide->setStartValue(_progress);
    _slide->setEndValue(1.0);
    _slide->start();
    Q_EMIT openChanged(true);
}

void MobileEdgeDrawer::close()
{
    if (!_open)
        return;
    // Must be cleared before the slide ends, since the finished handler hides the drawer only when
    // it reads false.
    _open = false;
    _slide->stop();
    _slide->setStartValue(_progress);
    _slide->setEndValue(0.0);
    _slide->start();
    Q_EMIT openChanged(false);
}

bool MobileEdgeDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // Comes before the early return below, so that an open drawer follows its host's size too.
    if (watched == _host && event->type() == QEvent::Resize)
        place();
    if (_open || !_host || !_host->isVisible())
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // The application filter sees the events of all widgets; only the host and its descendants
    // count for the swipe.
    const bool inside = widget && (widget == _host || _host->isAncestorOf(widget));
    if (!inside)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A position local to the pressed child would be wrong for the edge test, so it is mapped
        // to the host's coordinates.
        const QPoint at = _host->mapFromGlobal(mouse->globalPosition().toPoint());
        _tracking = mouse->button() == Qt::LeftButton && at.x() < kEdge;
        _pressAt = at;
        break;
    }
    case QEvent::MouseMove:
        if (_tracking) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = _host->mapFromGlobal(mouse->globalPosition().toPoint());
            // The move must be more than 48 to the right and more sideways than vertical: 60
            // across and 30 down opens, while 60 across and 70 down is left to scrolling.
            if (at.x() - _pressAt.x() > kSwipe && qAbs(at.y() - _pressAt.y()) < at.x() - _pressAt.x()) {
                _tracking = false;
                open();
                // The move that opens the drawer is consumed and doesn't reach the child beneath.
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease: _tracking = false; break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void MobileEdgeDrawer::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.scrim, 0.42 * _progress));
}

void MobileEdgeDrawer::mousePressEvent(QMouseEvent *event)
{
    // A press the panel's children leave unhandled can propagate up to here, so the position is
    // checked before closing.
    if (!_panel->geometry().contains(event->position().toPoint()))
        close();
}

void MobileEdgeDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
