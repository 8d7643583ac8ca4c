/*
 * Paints a task's status as a tinted icon and turns it while the task runs. A looping animation
 * supplies the angle: each tick requests a repaint, and paintEvent() reads the current value. The
 * status and the animation have to change together, which the constructor and setStatus() see to.
 */
#include "app/view/mobile/sync/mobile_task_status_icon.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

MobileTaskStatusIcon::MobileTaskStatusIcon(SyncTaskStatus status, QWidget *parent)
    : QWidget(parent), _status(status), _controller(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    _controller->setDuration(1000);
    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    // A loop count of -1 repeats until stop() is called; with the duration above, one turn takes a
    // second.
    _controller->setLoopCount(-1);
    connect(_controller, &QVariantAnimation::valueChanged, this, [this] { update(); });
    if (status == SyncTaskStatus::running)
        _controller->start();
}

bool MobileTaskStatusIcon::isSpinning() const
{
    return _controller->state() == QAbstractAnimation::Running;
}

void MobileTaskStatusIcon::setStatus(SyncTaskStatus status)
{
    if (status == _status)
        return;
    _status = status;
    if (status == SyncTaskStatus::running) {
        _controller->start();
    } else {
        _controller->stop();
        // Rewinds to the start value, so currentValue() does not keep the angle at which the last
        // run stopped.
        _controller->setCurrentTime(0);
    }
    // Needed for changes without animation, such as pending to failed, where no tick would bring
    // the new icon to the screen.
    update();
}

QString MobileTaskStatusIcon::iconName(SyncTaskStatus status)
{
    switch (status) {
    case SyncTaskStatus::pending: return QStringLiteral("schedule");
    case SyncTaskStatus::running: return QStringLiteral("sync");
    case SyncTaskStatus::completed: return QStringLiteral("check_circle_outline");
    case SyncTaskStatus::failed: return QStringLiteral("highlight_off");
    case SyncTaskStatus::cancelled: return QStringLiteral("remove_circle_outline");
    }
    return {};
}

QColor MobileTaskStatusIcon::colour(SyncTaskStatus status)
{
    const MobileKitStyle k = MobileKitStyle::current();
    switch (status) {
    case SyncTaskStatus::running: return k.primary;
    case SyncTaskStatus::completed: return k.green;
    case SyncTaskStatus::failed: return k.error;
    // A waiting and a cancelled task share the muted colour and differ by icon alone.
    case SyncTaskStatus::pending:
    case SyncTaskStatus::cancelled: break;
    }
    return k.onSurfaceVariant;
}

void MobileTaskStatusIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_status == SyncTaskStatus::running && isSpinning()) {
        const QPointF centre = QRectF(rect()).center();
        // Rotation works around the painter's origin, so the origin is moved to the centre and
        // back. A value of 0.25 turns the icon by 90 degrees.
        p.translate(centre);
        p.rotate(_controller->currentValue().toDouble() * 360.0);
        p.translate(-centre);
    }
    MobileKitStyle::drawIcon(p, rect(), iconName(_status), 20, colour(_status));
}

} // namespace tavrio
