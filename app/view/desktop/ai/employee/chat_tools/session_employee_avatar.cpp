/*
 * Draws a round avatar from a picture or, failing that, an initial. The constructor chooses the
 * source: web addresses go through the shared image cache and may arrive later by takePicture(),
 * anything else is loaded at once. paintEvent() looks only at whether _picture is null, so a late
 * picture replaces the initial on the next repaint.
 */
#include "app/view/desktop/ai/employee/chat_tools/session_employee_avatar.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/image/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace tavrio {

SessionEmployeeAvatar::SessionEmployeeAvatar(const QString &name, const QString &avatar, const QColor &accent,
                                             QWidget *parent)
    : QWidget(parent), _initial(initialOf(name)), _address(avatar), _accent(accent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_address.isEmpty())
        return;
    const QUrl url(_address);
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) {
        auto &cache = NetworkImageCache::instance();
        // Connected before the fetch, so the signal cannot be missed. A picture already in the
        // cache is taken straight away and needs no fetch.
        connect(&cache, &NetworkImageCache::imageReady, this, &SessionEmployeeAvatar::takePicture);
        takePicture(_address);
        if (_picture.isNull())
            cache.fetch(_address);
        return;
    }
    // A local picture; one that does not load leaves the initial.
    _picture.load(url.isLocalFile() ? url.toLocalFile() : _address);
}

QString SessionEmployeeAvatar::initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A surrogate pair is one character.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

// The cache is shared and its signal reaches every connected avatar, so other addresses are
// ignored here.
void SessionEmployeeAvatar::takePicture(const QString &address)
{
    if (address != _address)
        return;
    _picture = NetworkImageCache::instance().image(address);
    update();
}

void SessionEmployeeAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, kSize, kSize);
    // The tint is drawn first in both cases and shows through the transparent parts of a picture.
    QColor fill = _accent;
    fill.setAlphaF(0.13f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    if (!_picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        // Cover: the shorter side fills the circle, the rest is cropped.
        const QSizeF size = QSizeF(_picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 by 100 picture scales to 72 by 36; the target then starts at 18 - 36 = -18, and
        // the clip cuts 18 pixels from each side.
        const QRectF target(circle.center().x() - size.width() / 2, circle.center().y() - size.height() / 2,
                            size.width(), size.height());
        p.drawImage(target, _picture);
        return;
    }
    QFont font = DesktopLayoutTokens::current().font(13, QFont::ExtraBold);
    p.setFont(font);
    p.setPen(_accent);
    p.drawText(circle, Qt::AlignCenter, _initial);
}

} // namespace tavrio
