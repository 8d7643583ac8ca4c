#include "app/widgets/dialog/window_picture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace tavrio {

WindowPicture::WindowPicture(QWidget *window, QObject *parent) : QObject(parent), _window(window) {}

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
    if (!_following) {
        _following = true;
        // Widgets are painted one by one, each told its own part: only the
        // application sees them all.
        qApp->installEventFilter(this);
    }
}

void WindowPicture::stop()
{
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
    const QRect part = static_cast<QPaintEvent *>(event)->rect();
    _stale += part.translated(widget->mapTo(_window, QPoint()));
    if (!_queued) {
        _queued = true;
        // After the window's whole repaint, as one grab.
        QMetaObject::invokeMethod(this, &WindowPicture::refresh, Qt::QueuedConnection);
    }
    return false;
}

void WindowPicture::refresh()
{
    _queued = false;
    const QRect area = _stale.boundingRect() & (_window ? _window->rect() : QRect());
    _stale = QRegion();
    if (!_following || area.isEmpty() || _pixmap.isNull())
        return;
    _grabbing = true;
    const QPixmap part = _window->grab(area);
    _grabbing = false;
    QPainter painter(&_pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(area.topLeft(), part);
    painter.end();
    Q_EMIT changed(area);
}

} // namespace tavrio
