/*
 * Lays a modal widget over a window and draws a turning arc for busy states. A MobileDialog
 * follows its window's size through an event filter, centres its content on each resize, and emits
 * its result before closing. openMobileDialog returns the dialog at once, while showMobileDialog
 * suspends until the finished signal brings the result.
 */
#include "editor/commons/util/platform_util.h"

#include "base/next_signal.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace editor {

MobileDialog::MobileDialog(QWidget *window) : QWidget(window)
{
    // close() leads to the dialog's deletion, so a plain pointer to it must not be used after
    // done() and a return to the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    if (window) {
        setGeometry(window->rect());
        // A child widget is not resized along with its parent, so the filter watches for it.
        // Without a window the dialog is a top-level widget of its own.
        window->installEventFilter(this);
    } else {
        resize(360, 640);
    }
    show();
    raise();
}

void MobileDialog::setContent(QWidget *content)
{
    _content = content;
    if (!_content)
        return;
    _content->setParent(this);
    _content->show();
    // Setting content causes no resize of the dialog, so the centring is run by hand. The null
    // event is fine because the handler ignores its argument.
    resizeEvent(nullptr);
    _content->setFocus();
}

MobileDialog::~MobileDialog() = default;

void MobileDialog::done(std::optional<QVariant> result)
{
    if (_closed)
        return;
    // Set before the signal, so a slot that calls done() again returns early and the result is
    // emitted once.
    _closed = true;
    emit finished(result);
    close();
}

void MobileDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor barrier(Qt::black);
    barrier.setAlphaF(barrierOpacity);
    painter.fillRect(rect(), barrier);
}

void MobileDialog::resizeEvent(QResizeEvent *)
{
    if (!_content)
        return;
    // In a 360 × 640 dialog, content that prefers 400 × 300 gets 360 × 300, placed at (0, 170).
    const QSize size = _content->sizeHint().boundedTo(this->size());
    _content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool MobileDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// A press on the barrier is taken here so nothing behind sees it.
void MobileDialog::mousePressEvent(QMouseEvent *event) { event->accept(); }

MobileDialog *openMobileDialog(QWidget *context, const std::function<QWidget *(MobileDialog &dialog)> &builder)
{
    auto *dialog = new MobileDialog(context ? context->window() : nullptr);
    dialog->setContent(builder(*dialog));
    return dialog;
}

QCoro::Task<std::optional<QVariant>> showMobileDialog(QWidget *context,
                                                      std::function<QWidget *(MobileDialog &dialog)> builder)
{
    MobileDialog *dialog = openMobileDialog(context, builder);
    const auto result = co_await base::nextSignal(dialog, &MobileDialog::finished);
    co_return result;
}

ProgressSpinner::ProgressSpinner(QWidget *parent) : QWidget(parent), _timer(startTimer(16)) {}

ProgressSpinner::~ProgressSpinner() = default;

void ProgressSpinner::timerEvent(QTimerEvent *)
{
    // 6° per 16 ms tick makes a full turn in 60 ticks, a little under a second.
    _angle = (_angle + 6) % 360;
    update();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin of 8 leaves 4 pixels on each side, room for the half of the 4-pixel pen that
    // falls outside the box.
    const int side = std::min(width(), height()) - 8;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated start turns the
    // three-quarter ring clockwise.
    painter.drawArc(box, -_angle * 16, 270 * 16);
}

} // namespace editor
