#pragma once

#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace editor {
class EditSurface;
}

namespace tavrio {

// The full-screen image viewer over the window: a dark backdrop (a click on
// it closes), the image contained and centred, wheel zoom from 0.5 to 4, drag
// to pan, and paging with the arrow keys when there are several images.
class ImageViewer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 4.0;
    static constexpr double kBackdropOpacity = 0.87;

    ImageViewer(QStringList files, int index, QWidget *window);

    static ImageViewer *show(QWidget *window, const QStringList &files, int index = 0);
    // The eye of the surface's image toolbar opens this viewer over its window.
    static void openFrom(editor::EditSurface &surface);

    int index() const { return _index; }
    int count() const { return int(_files.size()); }
    double scale() const { return _scale; }
    QPointF pan() const { return _pan; }
    QAbstractButton *closeButton() const { return _close; }
    void setScale(double scale);
    void showIndex(int index);
    // Where the image is drawn, in the viewer's coordinates.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QStringList _files;
    int _index = 0;
    QImage _image;
    double _scale = 1;
    QPointF _pan;
    std::optional<QPointF> _dragFrom;
    bool _dragged = false;
    QAbstractButton *_close;
    QAbstractButton *_previous;
    QAbstractButton *_next;
};

} // namespace tavrio
