/*
 * Paints a page's backdrop in layers: the palette's window colour first, then either the wallpaper
 * with its tint or a recorded pattern. The choice is made anew at each paint from the theme
 * service and the pattern notifier, so their change signals need only request a repaint. The
 * decoded wallpaper and the recorded pattern are kept between paints.
 */
#include "app/widgets/container/background_container.h"

#include "app/service/theme/background_pattern_notifier.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/app_theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

BackgroundContainer::BackgroundContainer(QWidget *content, QWidget *parent)
    : QWidget(parent), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        _layout->addWidget(content);
    connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, this, qOverload<>(&QWidget::update));
    connect(&BackgroundPatternNotifier::instance(), &BackgroundPatternNotifier::changed, this,
            qOverload<>(&QWidget::update));
}

// A wallpaper path that is set but doesn't lead to an existing file gives the plain canvas, not
// the pattern: the pattern is consulted only when the path is unset or empty.
BackgroundContainer::Showing BackgroundContainer::showing() const
{
    const auto &image = ThemeServiceImpl::instance().backgroundImage();
    if (image && !image->isEmpty())
        return QFileInfo(*image).isFile() ? Showing::image : Showing::canvas;
    return BackgroundPatternNotifier::instance().value() ? Showing::pattern : Showing::canvas;
}

bool BackgroundContainer::isDark() const
{
    // The theme's own brightness: "auto" follows the system, and the
    // monochrome schemes keep theirs.
    return AppTheme::current().dark;
}

void BackgroundContainer::paintImage(QPainter &painter, const QString &path)
{
    // Decoding happens once per path, and a null result is kept as well, so an unreadable file
    // isn't decoded again at each paint.
    if (path != _imagePath) {
        _imagePath = path;
        _image = QImage(path);
    }
    if (_image.isNull())
        return;
    // Cover: the whole area, aspect kept, the overflow cropped.
    const QSizeF scaled = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // Centres the scaled image: 100 by 50 over a 200 by 200 widget scales to 400 by 200 and starts
    // at x = -100, so 100 units are cropped on either side.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    auto &theme = ThemeServiceImpl::instance();
    painter.setOpacity(theme.backgroundImageOpacity());
    painter.drawImage(target, _image);
    // Back to full opacity, so that the tint is blended by its own alpha alone.
    painter.setOpacity(1);
    if (const auto &tint = theme.backgroundImageColor()) {
        const ArgbColor c = *tint;
        painter.fillRect(rect(), QColor::fromRgba(c.argb()));
    }
}

void BackgroundContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    switch (showing()) {
    case Showing::canvas: return;
    // The dereference relies on showing() having just found a non-empty path.
    case Showing::image: paintImage(painter, *ThemeServiceImpl::instance().backgroundImage()); return;
    case Showing::pattern: {
        const PatternType type = *BackgroundPatternNotifier::instance().value();
        if (!_cache.ensure(type, kCellSize, PatternStyle::forBrightness(isDark()), QSizeF(size())))
            return;
        painter.setClipRect(QRectF(QPointF(0, 0), _cache.size()));
        painter.drawPicture(0, 0, _cache.picture());
        return;
    }
    }
}

} // namespace tavrio
