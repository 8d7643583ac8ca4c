#include "app/widgets/dialog/window_picture.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tavrio {

namespace {

// One drawing every other frame at most.
constexpr qint64 kFrameMs = 33;
// A drawing is followed by a pause this many times its own length, so
// following takes under 4 % of the UI thread however often the window paints.
constexpr qint64 kPauseFactor = 25;
// A region of more parts than this is grabbed as its bounding rectangle.
constexpr int kMaxParts = 4;

} // namespace

WindowPicture::WindowPicture(QWidget *window, QObject *parent) : QObject(parent), _window(window)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &WindowPicture::refresh);
}

WindowPicture::~WindowPicture()
{
    stop();
}

void WindowPicture::take()
{
    if (!_window)
        return;
    _grabbing = true;
    _pixmap = _window->grab();
    _grabbing = false;
    _stale = QRegion();
    _owed = QRegion();
    _timer.stop();
    _gapMs = 0;
    _sinceDrawn.invalidate();
    if (!_following) {
        _following = true;
        // Widgets are painted one by one, each told its own part: only the
        // application sees them all.
        qApp->installEventFilter(this);
    }
}

void WindowPicture::stop()
{
    _timer.stop();
    _stale = QRegion();
    _owed = QRegion();
    if (!_following)
        return;
    _following = false;
    qApp->removeEventFilter(this);
}

bool WindowPicture::eventFilter(QObject *watched, QEvent *event)
{
    // The picture's own grabs paint the widgets too.
    if (event->type() != QEvent::Paint || _grabbing || !_window || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != _window)
        return false;
    const QRect part = static_cast<QPaintEvent *>(event)->rect().translated(widget->mapTo(_window, QPoint()));
    _stale += part & _window->rect();
    if (!_timer.isActive() && !_stale.isEmpty()) {
        // After the window's whole repaint, as one grab, and no sooner than
        // the pause after the last one allows.
        const qint64 since = _sinceDrawn.isValid() ? _sinceDrawn.elapsed() : std::max(kFrameMs, _gapMs);
        _timer.start(int(std::clamp<qint64>(std::max(kFrameMs, _gapMs) - since, 0, 1000)));
    }
    return false;
}

QRegion WindowPicture::covered() const
{
    return _covered ? _covered() : QRegion();
}

void WindowPicture::refresh()
{
    if (!_following || !_window || _pixmap.isNull())
        return;
    const QRegion all = _stale | _owed;
    _stale = QRegion();
    const QRegion hidden = covered();
    // What lies under the card is drawn once it comes in sight.
    _owed = all & hidden;
    const QRegion seen = all - hidden;
    QElapsedTimer cost;
    cost.start();
    if (!draw(seen))
        return;
    _gapMs = std::min<qint64>(cost.elapsed() * kPauseFactor, 1000);
    _sinceDrawn.start();
    Q_EMIT changed(seen);
}

void WindowPicture::catchUp(const QRegion &area)
{
    if (!_following || _owed.isEmpty())
        return;
    const QRegion due = (_owed & area) - covered();
    if (due.isEmpty())
        return;
    _owed -= due;
    draw(due);
}

bool WindowPicture::draw(const QRegion &area)
{
    const QRegion inside = area & (_window ? _window->rect() : QRect());
    if (inside.isEmpty() || _pixmap.isNull())
        return false;
    QList<QRect> parts;
    if (inside.rectCount() > kMaxParts)
        parts << inside.boundingRect();
    else
        parts = QList<QRect>(inside.begin(), inside.end());
    // What the window last painted is in its backing store: copied from there, the
    // parts need no second paint. A store that holds no picture of the whole window
    // (another kind of surface) is grabbed from instead.
    QBackingStore *store = _window->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    const QImage *painted = device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device)
                                                                            : nullptr;
    const qreal ratio = _pixmap.devicePixelRatio();
    if (painted && painted->size() != (QSizeF(_window->size()) * ratio).toSize())
        painted = nullptr;
    QPainter painter(&_pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &part : std::as_const(parts)) {
        if (painted) {
            painter.drawImage(QRectF(part), *painted,
                              QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
            continue;
        }
        _grabbing = true;
        const QPixmap drawn = _window->grab(part);
        _grabbing = false;
        painter.drawPixmap(part.topLeft(), drawn);
    }
    return true;
}

} // namespace tavrio
