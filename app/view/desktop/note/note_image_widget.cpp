#include "app/view/desktop/note/note_image_widget.h"

#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/note_image_controllers.h"

#include <QImageReader>
#include <QPainter>

namespace tavrio {

NoteImageWidget::NoteImageWidget(NoteImageController &controller, QWidget *parent)
    : QAbstractButton(parent), _controller(controller)
{
    setFixedSize(80, 80);
    setAccessibleName(QStringLiteral("图片"));
    setCursor(Qt::PointingHandCursor);
    connect(&controller, &NoteImageController::updateView, this, &NoteImageWidget::reload);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (showsImage())
            ImageViewer::show(window(), {NoteImagePaths::normalizePath(_controller.path)}, 0);
    });
    controller.onInitState();
}

void NoteImageWidget::reload()
{
    _image = {};
    if (!_controller.isLoading() && _controller.hasImage) {
        QImageReader reader(NoteImagePaths::normalizePath(_controller.path));
        reader.setAutoTransform(true);
        _image = reader.read();
    }
    setEnabled(showsImage());
    update();
}

void NoteImageWidget::paintEvent(QPaintEvent *)
{
    if (_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cover: the image fills the square, its middle kept.
    const QSizeF scaled = QSizeF(_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setClipRect(rect());
    p.drawImage(target, _image);
}

} // namespace tavrio
