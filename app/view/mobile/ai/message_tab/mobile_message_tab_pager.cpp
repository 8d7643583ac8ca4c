#include "app/view/mobile/ai/message_tab/mobile_message_tab_pager.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace tavrio {

namespace {
// A swipe is mostly sideways and longer than this before it takes over.
constexpr int kSwipeStart = 24;
} // namespace

MobileMessageTabPager::MobileMessageTabPager(QWidget *first, QWidget *second, int start, QWidget *parent)
    : QWidget(parent), _pages{first, second}, _index(start == 1 ? 1 : 0), _position(_index),
      _slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("mobileMessageTabPager"));
    for (QWidget *p : _pages)
        p->setParent(this);
    _slide->setDuration(kSlideMs);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPosition(value.toDouble()); });
    // Presses go to the deepest child; the swipe is seen on the way there.
    qApp->installEventFilter(this);
    place();
}

MobileMessageTabPager::~MobileMessageTabPager()
{
    qApp->removeEventFilter(this);
}

void MobileMessageTabPager::animateTo(int index)
{
    index = index == 1 ? 1 : 0;
    setIndex(index);
    _slide->stop();
    _slide->setStartValue(_position);
    _slide->setEndValue(double(index));
    _slide->start();
}

void MobileMessageTabPager::setIndex(int index)
{
    if (index == _index)
        return;
    _index = index;
    Q_EMIT currentChanged(index);
}

void MobileMessageTabPager::setPosition(double position)
{
    _position = qBound(0.0, position, 1.0);
    place();
    Q_EMIT positionChanged(_position);
}

void MobileMessageTabPager::place()
{
    const int w = width();
    for (int i = 0; i < 2; ++i) {
        _pages[i]->setGeometry(int((i - _position) * w), 0, w, height());
        // A view wholly out of sight takes no focus and no taps.
        _pages[i]->setVisible(qAbs(i - _position) < 0.999);
    }
}

void MobileMessageTabPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool MobileMessageTabPager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (_cancelling)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !isVisible() || (widget != this && !isAncestorOf(widget)))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton) {
            _tracking = true;
            _dragging = false;
            _pressed = widget;
            _pressAt = at;
            _pressPosition = _position;
        }
        return false;
    }
    if (!_tracking)
        return false;
    const QPoint delta = at - _pressAt;
    if (type == QEvent::MouseMove) {
        if (!_dragging) {
            if (qAbs(delta.x()) < kSwipeStart || qAbs(delta.x()) < 2 * qAbs(delta.y()))
                return false;
            _dragging = true;
            _slide->stop();
            // The pressed control lets go without a tap: released far outside itself.
            if (QWidget *pressed = _pressed) {
                QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-100000, -100000), QPointF(-100000, -100000),
                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                _cancelling = true;
                QCoreApplication::sendEvent(pressed, &cancel);
                _cancelling = false;
            }
        }
        setPosition(_pressPosition - double(delta.x()) / qMax(1, width()));
        return true;
    }
    // Release.
    _tracking = false;
    if (!_dragging)
        return false;
    _dragging = false;
    // A quarter of the way is enough to turn the page.
    const double moved = _position - _pressPosition;
    int target = _index;
    if (moved > 0.25)
        target = 1;
    else if (moved < -0.25)
        target = 0;
    animateTo(target);
    return true;
}

} // namespace tavrio
