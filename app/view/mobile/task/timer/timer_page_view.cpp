/*
 * Lays pages out side by side from one fractional position, where 0.5 means halfway between the
 * first two. Drags, slides and jumps all end in setPosition, which limits the value, moves the
 * pages and reports a change of the nearest page. Drags come in through an event filter on the
 * application, which starts with a press, takes over once the movement is clearly horizontal and
 * hands the release to animateTo.
 */
#include "app/view/mobile/task/timer/timer_page_view.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tavrio {

TimerPageView::~TimerPageView()
{
    // Leaves the application's filter list while the members that eventFilter reads still exist.
    qApp->removeEventFilter(this);
}

TimerPageView::TimerPageView(QList<QWidget *> pages, QWidget *parent) : QWidget(parent), _pages(std::move(pages))
{
    setObjectName(QStringLiteral("timerPageView"));
    for (QWidget *page : _pages)
        page->setParent(this);
    // Presses land on the pages' children, so the drag is watched application-wide.
    qApp->installEventFilter(this);
    _slide = new QVariantAnimation(this);
    _slide->setDuration(kSlideMs);
    _slide->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPosition(v.toDouble()); });
}

int TimerPageView::currentPage() const
{
    // qMax keeps the upper limit at 0 when there are no pages, since clamp needs a low bound not
    // above the high one.
    return std::clamp(int(std::lround(_position)), 0, qMax(0, pageCount() - 1));
}

void TimerPageView::animateTo(int target)
{
    target = std::clamp(target, 0, qMax(0, pageCount() - 1));
    _slide->stop();
    if (std::abs(_position - target) < 1e-6) {
        setPosition(target);
        return;
    }
    // Starting from the present position lets a new target take over in the middle of a slide
    // without a jump.
    _slide->setStartValue(_position);
    _slide->setEndValue(double(target));
    _slide->start();
}

void TimerPageView::jumpTo(int target)
{
    _slide->stop();
    setPosition(std::clamp(target, 0, qMax(0, pageCount() - 1)));
}

void TimerPageView::setPosition(double position)
{
    _position = std::clamp(position, 0.0, double(qMax(0, pageCount() - 1)));
    layoutPages();
    const int nearest = currentPage();
    // Signals when the nearest page changes, not when a slide ends: going from 0.4 to 0.6 emits
    // page 1 while still moving.
    if (nearest != _reported) {
        _reported = nearest;
        Q_EMIT pageChanged(nearest);
    }
}

void TimerPageView::layoutPages()
{
    const int w = width();
    for (int i = 0; i < pageCount(); ++i) {
        QWidget *page = _pages[i];
        // With a width of 400 and a position of 0.25, page 0 sits at -100 and page 1 at 300, so
        // both show. At position 1, page 0 is at -400 and is hidden.
        const int x = int(std::lround((i - _position) * w));
        page->setGeometry(x, 0, w, height());
        // Only pages on screen take the keyboard, so Tab stays on the page shown.
        page->setVisible(x > -w && x < w);
    }
}

void TimerPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

bool TimerPageView::eventFilter(QObject *watched, QEvent *event)
{
    // A horizontal drag anywhere on a page moves the pages; vertical ones stay
    // with the page's own list.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter sees the mouse events of the whole application; only those on widgets inside this
    // view count.
    if (!widget || !isAncestorOf(widget))
        return false;
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            _tracking = true;
            _dragging = false;
            _pressAt = e->globalPosition().toPoint();
            _pressPosition = _position;
        }
        return false;
    }
    case QEvent::MouseMove: {
        if (!_tracking)
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint delta = e->globalPosition().toPoint() - _pressAt;
        // Once a drag has begun it lasts until the release, even if the pointer then moves
        // vertically.
        if (!_dragging && std::abs(delta.x()) > QApplication::startDragDistance()
            && std::abs(delta.x()) > std::abs(delta.y()))
            _dragging = true;
        if (_dragging && width() > 0) {
            // A slide still running would overwrite the dragged position with its next value.
            _slide->stop();
            setPosition(_pressPosition - double(delta.x()) / width());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = _dragging;
        _tracking = _dragging = false;
        if (dragged) {
            const double moved = _position - _pressPosition;
            // A short flick is enough to turn the page.
            int target = currentPage();
            // Past a fifth of a page the direction decides: from 0 to 0.25 goes on to page 1,
            // while 0.15 falls back to page 0.
            if (std::abs(moved) > 0.2)
                target = moved > 0 ? int(std::ceil(_position)) : int(std::floor(_position));
            animateTo(target);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

} // namespace tavrio
