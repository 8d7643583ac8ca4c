/*
 * Keeps the latest valid frame of a video sink as an image and paints it centred on black, scaled
 * to fit.
 */
#include "app/widgets/ai/file_message/video_frame_view.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace tavrio {

VideoFrameView::VideoFrameView(QVideoSink *sink, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(
        sink, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame &frame) {
        // An invalid frame is skipped, so the last picture stays instead of turning black.
        if (!frame.isValid())
            return;
        _frame = frame.toImage();
        update();
        },
        Qt::QueuedConnection);
}

void VideoFrameView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (_frame.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 640x480 frame in an 800x450 view becomes 600x450, with black bars 100 wide on each side.
    const QSizeF scaled = QSizeF(_frame.size()).scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(
        QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height()),
        _frame);
}

} // namespace tavrio
