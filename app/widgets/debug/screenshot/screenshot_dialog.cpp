/*
 * Shows a component in a modal dialog, waits briefly and renders it to PNG bytes. showAndCapture
 * drives the sequence: take the lock, size and open the dialog, let the event loop run, check that
 * the dialog is still there, render, close. The dialog paints the dimmed backdrop and the surface
 * itself, so rendering the view alone leaves both out of the image.
 */
#include "app/widgets/debug/screenshot/screenshot_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "base/async_mutex.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

constexpr std::chrono::milliseconds kSettle{300};

// One capture at a time: a second request waits for the first dialog to close.
base::AsyncMutex &captureLock()
{
    static base::AsyncMutex mutex;
    return mutex;
}

} // namespace

ScreenshotDialog::ScreenshotDialog(QWidget *context, QWidget *view, QSize box)
    : QDialog(context ? context->window() : nullptr, Qt::FramelessWindowHint | Qt::Dialog), _view(view), _box(box)
{
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // With a window the dialog covers all of it, which gives the backdrop its area; without one it
    // is only as large as the box.
    if (QWidget *window = parentWidget())
        setGeometry(window->geometry());
    else
        resize(box);
    view->setParent(this);
    // Must follow setParent, which moves the view to the origin of its new parent.
    view->setGeometry(QRect(QPoint(0, 0), box));
}

QSize ScreenshotDialog::clampedBox(double width, double height, QSize window)
{
    // Negative sizes become zero before rounding. A request of 400.6 by 500 in a 1280 by 450
    // window gives 401 by 450.
    const int w = int(std::lround(std::max(0.0, width)));
    const int h = int(std::lround(std::max(0.0, height)));
    return {std::min(w, window.width()), std::min(h, window.height())};
}

void ScreenshotDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The toolkit's dimming barrier, then the box in the theme's surface colour.
    p.fillRect(rect(), DesktopLayoutTokens::shadowColor(138 / 255.0));
    p.fillRect(QRect(QPoint(0, 0), _box), DesktopLayoutTokens::current().neutralBackgroundColor());
}

QCoro::Task<std::optional<QByteArray>> ScreenshotDialog::showAndCapture(QWidget *context, QWidget *view, double width,
                                                                        double height, double pixelRatio)
{
    // Held until the coroutine ends, so waiting requests start after this dialog has been closed.
    auto guard = co_await captureLock().scopedLock();
    QWidget *window = context ? context->window() : nullptr;
    const QSize windowSize = window ? window->size() : QSize(int(width), int(height));
    QPointer<ScreenshotDialog> dialog = new ScreenshotDialog(context, view, clampedBox(width, height, windowSize));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    bool closedEarly = false;
    QObject::connect(dialog, &QDialog::finished, dialog, [&closedEarly] { closedEarly = true; });
    dialog->open();
    // A drawn frame, then a moment for the component to settle.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await QCoro::sleepFor(kSettle);
    // Both checks are needed: the dialog may have been deleted during the waits, or have finished
    // with its deletion still pending.
    if (!dialog || closedEarly)
        co_return std::nullopt;
    std::optional<QByteArray> result;
    try {
        const QSize box = dialog->boxSize();
        const double ratio = pixelRatio > 0 ? pixelRatio : 1.0;
        // A 400 by 500 box at ratio 2 needs 800 by 1000 pixels; the device pixel ratio set next
        // lets the view still paint in logical units.
        QImage image(QSize(int(std::lround(box.width() * ratio)), int(std::lround(box.height() * ratio))),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new image has undefined contents, so it is cleared before anything is drawn.
        image.fill(Qt::transparent);
        // The component's own painting only; the surface behind it stays out.
        dialog->view()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            result = png;
    } catch (...) {
        result.reset();
    }
    if (dialog)
        dialog->close();
    co_return result;
}

} // namespace tavrio
