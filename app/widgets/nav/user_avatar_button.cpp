#include "app/widgets/nav/user_avatar_button.h"

#include "app/widgets/image/network_avatar.h"
#include "app/widgets/image/network_image_cache.h"

#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

bool UserAvatarButton::isSignedIn()
{
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    return session && session->signedInUser().has_value();
}

UserAvatarButton::UserAvatarButton(QWidget *parent)
    : ChromeIconButton(QStringLiteral("person_outline"), 17, DesktopLayoutTokens::current().titlebarIconButtonStyle(),
                       parent)
{
    setToolTip(kTip);
    std::optional<QString> icon;
    try {
        icon = cloud_client::UserServiceImpl::instance().currentUserIcon();
    } catch (const std::exception &) {
    }
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
        if (url == _url)
            update();
    });
    setAvatarUrl(isSignedIn() && icon ? *icon : QString());
}

void UserAvatarButton::setAvatarUrl(const QString &url)
{
    _url = url;
    _avatar = !url.isEmpty();
    NetworkImageCache::instance().fetch(url);
    update();
}

bool UserAvatarButton::showsImage() const
{
    return _avatar && !NetworkImageCache::instance().image(_url).isNull();
}

void UserAvatarButton::paintEvent(QPaintEvent *event)
{
    if (!_avatar) {
        ChromeIconButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &tokens = DesktopLayoutTokens::current();
    QRectF disc(0, 0, 20, 20);
    disc.moveCenter(QRectF(rect()).center());
    const QImage image = NetworkImageCache::instance().image(_url);
    if (!image.isNull()) {
        paintRoundImage(p, disc, image, tokens.surfaceSoftColor());
        return;
    }
    // While loading and when the picture cannot be had: a soft disc.
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.surfaceSoftColor());
    p.drawEllipse(disc);
    QFont font(kIconFamily);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(tokens.primaryStrongColor());
    p.drawText(disc, Qt::AlignCenter, QStringLiteral("person"));
}

} // namespace tavrio
