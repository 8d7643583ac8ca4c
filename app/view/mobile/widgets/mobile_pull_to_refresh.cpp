/*
 * Lays an indicator over the top of a scroll area and drives it from the mouse events of that
 * area's viewport. The event filter turns a drag into a pulled distance, setPulled() shows or
 * hides the indicator for it, and a release far enough down starts refresh(). The filter consumes
 * nothing, so the list still gets its events.
 */
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace tavrio {

namespace {
constexpr int kIndicator = 36;
}

MobilePullToRefresh::MobilePullToRefresh(QAbstractScrollArea *area, Action action)
    : QWidget(area), _area(area), _action(std::move(action))
{
    // The indicator covers the top of the list, so presses there have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    area->viewport()->installEventFilter(this);
    hide();
}

void MobilePullToRefresh::setPulled(int pixels)
{
    _pulled = qMax(0, pixels);
    const int w = _area ? _area->width() : width();
    setGeometry(0, 0, w, kIndicator + 16);
    setVisible(_pulled > 0 || _refreshing);
    raise();
    update();
}

QCoro::Task<void> MobilePullToRefresh::refresh()
{
    if (_refreshing || !_action)
        co_return;
    // The widget can be deleted while the action is awaited; this pointer tells, before a member
    // is touched again.
    QPointer<MobilePullToRefresh> self(this);
    _refreshing = true;
    setPulled(kTrigger);
    try {
        co_await _action();
    } catch (const std::exception &e) {
        // A failed action ends like a successful one: the indicator goes and refreshed() is still
        // emitted.
        qWarning().noquote() << "[MobilePullToRefresh] refresh failed:" << e.what();
    }
    if (!self)
        co_return;
    // Cleared before setPulled(0), which keeps the indicator visible as long as a refresh runs.
    _refreshing = false;
    setPulled(0);
    Q_EMIT refreshed();
}

bool MobilePullToRefresh::eventFilter(QObject *, QEvent *event)
{
    if (!_area)
        return false;
    const bool atTop = _area->verticalScrollBar()->value() == _area->verticalScrollBar()->minimum();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        _tracking = atTop && !_refreshing && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        _startY = int(static_cast<QMouseEvent *>(event)->position().y());
        break;
    case QEvent::MouseMove:
        if (_tracking)
            setPulled(int(static_cast<QMouseEvent *>(event)->position().y()) - _startY);
        break;
    case QEvent::MouseButtonRelease:
        if (_tracking) {
            _tracking = false;
            // A press at y = 100 released after a move to 180 has pulled 80 and refreshes; one
            // ending at 150 has pulled 50 and only hides the indicator.
            if (_pulled >= kTrigger)
                refresh();
            else
                setPulled(0);
        }
        break;
    default: break;
    }
    return false;
}

void MobilePullToRefresh::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double share = _refreshing ? 1.0 : qMin(1.0, double(_pulled) / kTrigger);
    const QRectF disc(width() / 2.0 - kIndicator / 2.0, 8, kIndicator, kIndicator);
    p.setPen(Qt::NoPen);
    p.setBrush(k.surface);
    p.drawEllipse(disc);
    p.setPen(QPen(k.primary, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts in sixteenths of a degree from three o'clock, so the arc starts at the top and a
    // negative span runs clockwise. A pull of 36 gives half the share, 150 degrees.
    p.drawArc(disc.adjusted(9, 9, -9, -9), 90 * 16, -int(300 * 16 * share));
}

} // namespace tavrio
