/*
 * Paints a session's avatar in layers: gradient square, then picture or initial, then the online
 * dot. The constructor sorts the address into remote or local; a remote picture is requested from
 * the shared image cache and a local one is loaded at once. paintEvent() asks image() each time,
 * so a picture that arrives later appears with the repaint its signal triggers.
 */
#include "app/view/mobile/ai/session_list/mobile_session_avatar.h"

#include "app/view/mobile/ai/employee_avatar_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/image/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace tavrio {

namespace {
bool isRemote(const QString &address)
{
    const QString scheme = QUrl(address).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

MobileSessionAvatar::MobileSessionAvatar(const QString &displayName, const QString &imageUrl, bool online,
                                         QWidget *parent)
    : QWidget(parent), _name(displayName), _initial(MobileEmployeeAvatarStyle::initialFor(displayName)),
      _url(imageUrl.trimmed()), _online(online)
{
    // The dot reaches past the square by the overlap.
    const int side = kSize + kDotOverlap;
    // 38 + 2 makes the widget 40 × 40, while the square itself stays 38 × 38 at the top left.
    setFixedSize(side, side);
    // Lets taps fall through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_url.isEmpty())
        return;
    if (isRemote(_url)) {
        // Connected before fetch(), so a signal sent during that call is not missed. The cache is
        // shared and reports other pictures too, hence the comparison with _url.
        connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
            if (url == _url)
                update();
        });
        NetworkImageCache::instance().fetch(_url);
    } else {
        // Avatars chosen on this device are files; a broken one shows the initial.
        const QUrl url(_url);
        _local.load(url.isLocalFile() ? url.toLocalFile() : _url);
    }
}

QImage MobileSessionAvatar::image() const
{
    if (_url.isEmpty())
        return {};
    return isRemote(_url) ? NetworkImageCache::instance().image(_url) : _local;
}

void MobileSessionAvatar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, kSize, kSize);
    QPainterPath square;
    square.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(square, MobileEmployeeAvatarStyle::gradientFor(_name, box));
    const QImage picture = image();
    if (!picture.isNull()) {
        p.save();
        p.setClipPath(square);
        // The larger ratio makes the picture cover the square, and the excess is cropped evenly.
        // For 200 × 100 the ratios are 0.19 and 0.38, so the source part is 38 / 0.38 = 100 on
        // each side, starting at x = 50, y = 0.
        const double scale = qMax(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF shown(box.width() / scale, box.height() / scale);
        p.drawImage(
            box, picture,
            QRectF(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown));
        // Drops the clip again; the dot drawn below reaches outside the square and would be cut
        // off.
        p.restore();
    } else {
        p.setFont(MobileKitStyle::font(16, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, _initial);
    }
    if (_online) {
        // Starts at 38 - 12 + 2 = 28 and ends at 40, flush with the widget's edge. The inset of 2
        // below leaves a green dot of 8 inside the ring.
        const QRectF ring(kSize - kDot + kDotOverlap, kSize - kDot + kDotOverlap, kDot, kDot);
        p.setPen(Qt::NoPen);
        p.setBrush(k.surface);
        p.drawEllipse(ring);
        p.setBrush(kOnlineGreen);
        p.drawEllipse(ring.adjusted(2, 2, -2, -2));
    }
}

} // namespace tavrio
