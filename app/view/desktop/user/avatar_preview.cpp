/*
 * Paints a round avatar from a picture set directly or from a URL looked up in the shared image
 * cache. setUrl() asks the cache to fetch, and its imageReady signal brings a repaint once that
 * URL arrives. The cached image is looked up again on each paint and not stored here.
 */
#include "app/view/desktop/user/avatar_preview.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/image/network_image_cache.h"

#include <QPainter>

namespace tavrio {

AvatarPreview::AvatarPreview(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("头像预览"));
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
        // The cache is shared, so the signal also comes for other URLs, including one this widget
        // showed before.
        if (url == _url)
            update();
    });
}

void AvatarPreview::setPicture(const QImage &picture)
{
    _picture = picture;
    update();
}

void AvatarPreview::setUrl(const QString &url)
{
    _url = url;
    if (!url.isEmpty())
        NetworkImageCache::instance().fetch(url);
    // Repaints without waiting for the fetch: an image already cached shows now, otherwise the
    // outline stands in until imageReady.
    update();
}

bool AvatarPreview::showsNetworkImage() const
{
    // Follows the same precedence as paintEvent(), so it is false while a new picture covers the
    // network one.
    return _picture.isNull() && !_url.isEmpty() && !NetworkImageCache::instance().image(_url).isNull();
}

void AvatarPreview::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF circle(0, 0, kDiameter, kDiameter);
    circle.moveCenter(QRectF(rect()).center());
    // Must be a named local: `shown` is a reference and may be bound to it for the rest of the
    // painting.
    const QImage network = _url.isEmpty() ? QImage() : NetworkImageCache::instance().image(_url);
    const QImage &shown = !_picture.isNull() ? _picture : network;
    if (!shown.isNull()) {
        paintRoundImage(p, circle, shown, tokens.surfaceSoftColor());
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(tokens.surfaceSoftColor());
        p.drawEllipse(circle);
        QFont font(desktop_kit::kIconFamily);
        font.setPixelSize(54);
        p.setFont(font);
        p.setPen(tokens.faintColor());
        p.drawText(circle, Qt::AlignCenter, QStringLiteral("person_outline"));
    }
    p.setPen(QPen(tokens.neutralLineColor(0.16), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    if (_picture.isNull())
        return;
    // The "新" badge at the upper right.
    QFont bold = font();
    bold.setPixelSize(11);
    bold.setBold(true);
    p.setFont(bold);
    // The badge reaches 2 pixels past the circle's right edge (-26 + 28); the widget leaves 8 on
    // each side, so it isn't cut off.
    const QRectF badge(circle.right() - 26, circle.top() + 2, 28, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.primaryColor());
    p.drawRoundedRect(badge, 6, 6);
    p.setPen(tokens.onPrimaryColor());
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("新"));
}

} // namespace tavrio
