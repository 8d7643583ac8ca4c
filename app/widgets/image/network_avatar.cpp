#include "app/widgets/image/network_avatar.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/image/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

void paintRoundImage(QPainter &painter, const QRectF &box, const QImage &image, const QColor &background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    painter.fillPath(circle, background);
    // Cropped to fill: the picture's centre part with the box's proportions.
    const QSizeF source = image.size();
    const double scale = qMax(box.width() / source.width(), box.height() / source.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF from(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
    painter.drawImage(box, image, from);
    painter.restore();
}

NetworkAvatar::NetworkAvatar(Sizes sizes, QWidget *parent) : QWidget(parent), _sizes(sizes)
{
    const int side = qMax(_sizes.image, _sizes.placeholder);
    setFixedSize(side, side);
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
        if (url == _url)
            update();
    });
}

void NetworkAvatar::setUrl(const QString &url)
{
    if (url == _url)
        return;
    _url = url;
    NetworkImageCache::instance().fetch(_url);
    update();
}

bool NetworkAvatar::showsImage() const
{
    return !_url.isEmpty() && !NetworkImageCache::instance().image(_url).isNull();
}

void NetworkAvatar::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QImage image = _url.isEmpty() ? QImage() : NetworkImageCache::instance().image(_url);
    if (!image.isNull()) {
        QRectF box(0, 0, _sizes.image, _sizes.image);
        box.moveCenter(QRectF(rect()).center());
        paintRoundImage(p, box, image, tokens.surfaceSoftColor());
        return;
    }
    QRectF disc(0, 0, _sizes.placeholder, _sizes.placeholder);
    disc.moveCenter(QRectF(rect()).center());
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.surfaceSoftColor());
    p.drawEllipse(disc);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(_sizes.glyph);
    p.setFont(font);
    p.setPen(tokens.neutralMutedColor());
    p.drawText(disc, Qt::AlignCenter, QStringLiteral("person"));
}

} // namespace tavrio
