/*
 * Decodes one image in the constructor and paints it fitted to a frameless modal dialog, changed
 * by a zoom factor and a pan offset. imageRect turns the window size, _scale and _pan into the one
 * rectangle that painting, dragging and the backdrop test share, so what is drawn and what is hit
 * agree. The wheel changes _scale, a left drag changes _pan, and a plain left release outside that
 * rectangle rejects the dialog. show creates the dialog, waits for it to finish and then deletes
 * it.
 */
#include "app/widgets/ai/file_message/image_preview_dialog.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/file_card_texts.h"
#include "app/widgets/ai/file_message/image_file_view.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "base/next_signal.h"
#include "ui_kit/popup/dialog_focus.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

namespace tavrio {

ImagePreviewDialog::ImagePreviewDialog(const QString &path, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setAccessibleName(QStringLiteral("图片预览"));
    QString error;
    // Full resolution: the preview zooms up to four times.
    _image = decodeImageFile(path, 8192, &error);
    // A failed decode does not stop the dialog from opening: _image stays null and paintEvent
    // draws a notice in its place.
    if (_image.isNull())
        qDebug().noquote() << QStringLiteral("[FileMessageCard] 全屏预览加载失败: ") + error + QStringLiteral(", path=")
                                  + path;
    GlyphChipButton::Style style;
    style.glyphSize = 28;
    style.radius = 20;
    style.padding = {6, 6, 6, 6};
    style.foreground = Qt::white;
    style.hoverBackground = QColor(255, 255, 255, 40);
    _close = new GlyphChipButton(QStringLiteral("close"), QString(), style, this);
    _close->setToolTip(QStringLiteral("关闭"));
    _close->setAccessibleName(QStringLiteral("关闭"));
    connect(_close, &QAbstractButton::clicked, this, &QDialog::reject);
    // The dialog is a window of its own, so it needs the screen geometry of the parent's top-level
    // window, not that of the parent widget.
    if (parent)
        setGeometry(parent->window()->geometry());
}

QCoro::Task<void> ImagePreviewDialog::show(QWidget *context, QString path)
{
    QPointer<ImagePreviewDialog> dialog = new ImagePreviewDialog(path, context ? context->window() : nullptr);
    // Deleted here, not on close: a close deletes the dialog before the
    // queued "finished" reaches this coroutine, which then never resumed.
    dialog->open();
    co_await base::nextSignal(dialog.data(), &QDialog::finished);
    // The dialog is a child of the context's window, which deletes it when destroyed; the QPointer
    // then reads null instead of dangling.
    if (dialog)
        dialog->deleteLater();
}

QRectF ImagePreviewDialog::imageRect() const
{
    // Fit first, then zoom, then centre and shift by the pan. A 1600x900 image in an 800x600
    // window fits as 800x450; at scale 2 it is 1600x900 with its corner at (-400, -150) before
    // _pan is added.
    const QSizeF fitted = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * _scale;
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2) + _pan, fitted);
}

void ImagePreviewDialog::zoomBy(double factor)
{
    // _pan is left as it is, so the centre of the image stays where it was and not the point under
    // the cursor.
    _scale = std::clamp(_scale * factor, kMinScale, kMaxScale);
    update();
}

void ImagePreviewDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The alpha of 222 lets the window below show through faintly, which works only with the
    // translucent background set in the constructor.
    p.fillRect(rect(), QColor(0, 0, 0, 222));
    if (!_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(imageRect(), _image);
        return;
    }
    const QColor faint(255, 255, 255, 138);
    p.setPen(faint);
    p.setFont(materialIconFont(64));
    p.drawText(QRect(0, height() / 2 - 80, width(), 72), Qt::AlignCenter,
               materialGlyph(QStringLiteral("broken_image")));
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRect(0, height() / 2, width(), 24), Qt::AlignCenter, file_card_text::kImageFailed);
}

void ImagePreviewDialog::resizeEvent(QResizeEvent *)
{
    // The button is in no layout, so it is sized and placed by hand: in a window 1000 wide, a
    // button 40 wide goes to x = 944.
    _close->adjustSize();
    _close->move(width() - 16 - _close->width(), 40);
}

void ImagePreviewDialog::wheelEvent(QWheelEvent *event)
{
    // The two factors are inverses, so one step up and one step down return to the same scale
    // unless a limit was hit.
    zoomBy(event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
}

void ImagePreviewDialog::mousePressEvent(QMouseEvent *event)
{
    // A drag is measured from this fixed start and not from move to move, so no rounding adds up.
    _pressAt = event->position();
    _panAtPress = _pan;
    _dragged = false;
}

void ImagePreviewDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Small jitter still counts as a click: a move of (2, 2) sums to 4 and is ignored, (3, 2) sums
    // to 5 and drags. Once set, the flag holds until the next press, even if the pointer comes
    // back.
    if ((event->position() - _pressAt).manhattanLength() > 4)
        _dragged = true;
    if (_dragged && imageRect().contains(_pressAt)) {
        _pan = _panAtPress + (event->position() - _pressAt);
        update();
    }
}

void ImagePreviewDialog::mouseReleaseEvent(QMouseEvent *event)
{
    // A press on the backdrop, not on the image, closes the preview.
    if (!_dragged && event->button() == Qt::LeftButton && !imageRect().contains(event->position()))
        reject();
}

void ImagePreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui_kit::focusAsItOpens(this);
}

} // namespace tavrio
