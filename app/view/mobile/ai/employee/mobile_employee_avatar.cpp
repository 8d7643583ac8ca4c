/*
 * Paints the avatar in layers: the name's gradient, then the cached picture or the initial, then
 * the online dot. The constructor asks the shared image cache for the picture, and the cache's
 * signal triggers a repaint once it arrives. Painting looks the picture up again and keeps no copy
 * in the widget.
 */
#include "app/view/mobile/ai/employee/mobile_employee_avatar.h"

#include "app/view/mobile/ai/employee_avatar_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/image/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
const QColor kOnlineGreen(0x22, 0xC5, 0x5E);
constexpr int kDot = 12;
constexpr int kOverlap = 2;
} // namespace

MobileEmployeeAvatar::MobileEmployeeAvatar(QString name, QString avatarUrl, Options options, QWidget *parent)
    : QWidget(parent), _name(std::move(name)), _url(std::move(avatarUrl)), _options(options)
{
    // The dot sticks out past the picture, so the widget grows: size 38 gives 40 by 40 when
    // online, 38 by 38 otherwise.
    const int extent = _options.size + (_options.online ? kOverlap : 0);
    setFixedSize(extent, extent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!_url.isEmpty()) {
        auto &cache = NetworkImageCache::instance();
        // Connected before the fetch so that no signal is missed. The cache reports other
        // addresses too, hence the comparison.
        connect(&cache, &NetworkImageCache::imageReady, this, [this](const QString &url) {
            if (url == _url)
                update();
        });
        cache.fetch(_url);
    }
}

QString MobileEmployeeAvatar::initial() const
{
    return MobileEmployeeAvatarStyle::initialFor(_name);
}

bool MobileEmployeeAvatar::showsPicture() const
{
    return !_url.isEmpty() && !NetworkImageCache::instance().image(_url).isNull();
}

void MobileEmployeeAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, _options.size, _options.size);
    QPainterPath shape;
    shape.addRoundedRect(box, _options.radius, _options.radius);
    p.fillPath(shape, MobileEmployeeAvatarStyle::gradientFor(_name, box));
    const QImage picture = _url.isEmpty() ? QImage() : NetworkImageCache::instance().image(_url);
    if (!picture.isNull()) {
        p.save();
        p.setClipPath(shape);
        // A 200 by 100 picture in a 38 box becomes 76 by 38 and is centred from x -19 to 57; the
        // clip cuts the overhang.
        const QSizeF scaled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), scaled);
        target.moveCenter(box.center());
        p.drawImage(target, picture);
        // Lifts the clip, which would otherwise cut off the dot's outer part.
        p.restore();
    } else {
        p.setPen(Qt::white);
        p.setFont(MobileKitStyle::font(_options.initialPixels, QFont::DemiBold));
        p.drawText(box, Qt::AlignCenter, initial());
    }
    if (_options.online) {
        // With size 38 the ring spans 28 to 40, ending at the widget's edge, and the green inside
        // it 30 to 38.
        const QRectF dot(_options.size + kOverlap - kDot, _options.size + kOverlap - kDot, kDot, kDot);
        p.setPen(Qt::NoPen);
        p.setBrush(_options.ring);
        p.drawEllipse(dot);
        p.setBrush(kOnlineGreen);
        p.drawEllipse(dot.adjusted(2, 2, -2, -2));
    }
}

} // namespace tavrio
