#include "app/view/desktop/note/image_viewer.h"

#include "app/widgets/desktop/desktop_kit_style.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tavrio {

namespace {

// A white glyph on the dark backdrop, whatever the theme.
class ViewerButton final : public QAbstractButton
{
public:
    ViewerButton(QString glyph, QString name, int size, QWidget *parent)
        : QAbstractButton(parent), _glyph(std::move(glyph)), _size(size)
    {
        setAccessibleName(name);
        setToolTip(name);
        setFixedSize(size + 12, size + 12);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor hover(Qt::white);
            hover.setAlphaF(0.15);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawEllipse(QRectF(rect()));
        }
        desktop_kit::drawGlyph(p, QRectF(rect()), _glyph, _size, QColor(Qt::white));
    }

private:
    QString _glyph;
    int _size;
};

} // namespace

ImageViewer::ImageViewer(QStringList files, int index, QWidget *window) : QWidget(window), _files(std::move(files))
{
    setAccessibleName(QStringLiteral("图片预览"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    _close = new ViewerButton(QStringLiteral("close"), QStringLiteral("关闭"), 28, this);
    _previous = new ViewerButton(QStringLiteral("chevron_left"), QStringLiteral("上一张"), 36, this);
    _next = new ViewerButton(QStringLiteral("chevron_right"), QStringLiteral("下一张"), 36, this);
    connect(_close, &QAbstractButton::clicked, this, &QWidget::close);
    connect(_previous, &QAbstractButton::clicked, this, [this] { showIndex(_index - 1); });
    connect(_next, &QAbstractButton::clicked, this, [this] { showIndex(_index + 1); });
    if (window)
        window->installEventFilter(this);
    follow();
    showIndex(index);
}

ImageViewer *ImageViewer::show(QWidget *window, const QStringList &files, int index)
{
    QWidget *top = window ? window->window() : nullptr;
    auto *viewer = new ImageViewer(files, index, top);
    viewer->QWidget::show();
    viewer->raise();
    viewer->setFocus(Qt::PopupFocusReason);
    return viewer;
}

void ImageViewer::openFrom(editor::EditSurface &surface)
{
    // The surface holds the callback, so it is there for every call.
    surface.onPreviewImages = [from = &surface](const QStringList &files, int index) {
        show(from->window(), files, index);
    };
}

void ImageViewer::follow()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    _close->move(width() - 16 - _close->width(), 40);
    _previous->move(16, (height() - _previous->height()) / 2);
    _next->move(width() - 16 - _next->width(), (height() - _next->height()) / 2);
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void ImageViewer::showIndex(int index)
{
    if (_files.isEmpty())
        index = 0;
    else
        index = std::clamp(index, 0, int(_files.size()) - 1);
    _index = index;
    QImageReader reader(_files.value(index));
    reader.setAutoTransform(true);
    _image = reader.read();
    _scale = 1;
    _pan = {};
    _previous->setVisible(_files.size() > 1 && _index > 0);
    _next->setVisible(_files.size() > 1 && _index < _files.size() - 1);
    update();
}

void ImageViewer::setScale(double scale)
{
    _scale = std::clamp(scale, kMinScale, kMaxScale);
    update();
}

QRectF ImageViewer::imageRect() const
{
    if (_image.isNull())
        return {};
    const QSizeF natural = QSizeF(_image.size()) / _image.devicePixelRatio();
    const QSizeF box(width(), height());
    const double fit = std::min({1.0, box.width() / natural.width(), box.height() / natural.height()});
    const QSizeF shown = natural * fit * _scale;
    return QRectF(QPointF((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2) + _pan, shown);
}

void ImageViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QColor backdrop(Qt::black);
    backdrop.setAlphaF(kBackdropOpacity);
    p.fillRect(rect(), backdrop);
    if (_image.isNull()) {
        p.setPen(QColor(Qt::white));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("图片不存在"));
        return;
    }
    p.drawImage(imageRect(), _image);
    if (_files.size() > 1) {
        p.setPen(QColor(Qt::white));
        p.drawText(QRect(0, height() - 40, width(), 24), Qt::AlignCenter,
                   QString::number(_index + 1) + QStringLiteral(" / ") + QString::number(_files.size()));
    }
}

void ImageViewer::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    setScale(_scale * std::pow(1.15, steps));
    event->accept();
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    _dragFrom = event->position();
    _dragged = false;
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragFrom)
        return;
    const QPointF delta = event->position() - *_dragFrom;
    if (delta.manhattanLength() > 3)
        _dragged = true;
    _pan += delta;
    _dragFrom = event->position();
    update();
}

void ImageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onImage = imageRect().contains(event->position());
    const bool click = !_dragged;
    _dragFrom.reset();
    // A click on the backdrop closes; a drag only pans.
    if (click && !onImage)
        close();
}

void ImageViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Left:
        showIndex(_index - 1);
        return;
    case Qt::Key_Right:
        showIndex(_index + 1);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setScale(_scale * 1.25);
        return;
    case Qt::Key_Minus:
        setScale(_scale / 1.25);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace tavrio
