#pragma once

#include <QImage>
#include <QWidget>

namespace tavrio {

// The picture fitted into the view with a square selection over it: drag to
// move it, the wheel or +/- to size it, the arrow keys to nudge it.
class AvatarCropView final : public QWidget
{
    Q_OBJECT

public:
    explicit AvatarCropView(QImage image, QWidget *parent = nullptr);

    // The selection in the picture's own pixels; always square and inside it.
    QRect selection() const { return _selection; }
    void setSelection(const QRect &selection);
    QImage cropped() const { return _image.copy(_selection); }
    QSize sizeHint() const override { return {360, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF shownRect() const;
    double scale() const;
    void resizeBy(int delta);

    QImage _image;
    QRect _selection;
    QPointF _dragFrom;
    QRect _dragStart;
};

} // namespace tavrio
