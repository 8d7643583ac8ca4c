#pragma once

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QImage>

namespace tavrio {

class GlyphChipButton;

// The full-screen preview of a local image: a dark backdrop that closes it,
// the image contained and centred with wheel zoom (0.5 to 4) and drag to
// pan, and a close button at the top right.
class ImagePreviewDialog final : public QDialog
{
    Q_OBJECT

public:
    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 4.0;

    ImagePreviewDialog(const QString &path, QWidget *parent);

    static QCoro::Task<void> show(QWidget *context, QString path);

    bool imageLoaded() const { return !_image.isNull(); }
    double scale() const { return _scale; }
    void zoomBy(double factor);
    GlyphChipButton *closeButton() const { return _close; }

protected:
    // Opens with the keys on itself, not on its 关闭.
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF imageRect() const;

    QImage _image;
    double _scale = 1;
    QPointF _pan;
    QPointF _pressAt;
    QPointF _panAtPress;
    bool _dragged = false;
    GlyphChipButton *_close;
};

} // namespace tavrio
