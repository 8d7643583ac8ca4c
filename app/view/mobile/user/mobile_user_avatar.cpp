#include "app/view/mobile/user/mobile_user_avatar.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/image/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileUserAvatar::MobileUserAvatar(QWidget *parent) : DesktopPressable(kName, parent)
{
    setFixedSize(kDiameter, kDiameter);
    setCursor(Qt::PointingHandCursor);
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
        if (url == _url)
            update();
    });
}

void MobileUserAvatar::setContent(const QString &url, const QString &letter)
{
    _letter = letter;
    _url = url;
    if (!_url.isEmpty())
        NetworkImageCache::instance().fetch(_url);
    update();
}

bool MobileUserAvatar::showsPicture() const
{
    return !_url.isEmpty() && !NetworkImageCache::instance().image(_url).isNull();
}

void MobileUserAvatar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath disc;
    disc.addEllipse(box);
    p.fillPath(disc, k.surfaceContainerHighest);
    if (showsPicture()) {
        paintRoundImage(p, box, NetworkImageCache::instance().image(_url), k.surfaceContainerHighest);
    } else {
        p.setFont(MobileKitStyle::font(24, QFont::DemiBold));
        p.setPen(k.onSurface);
        p.drawText(rect(), Qt::AlignCenter, _letter);
    }
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 2));
        p.drawPath(disc);
    }
}

} // namespace tavrio
