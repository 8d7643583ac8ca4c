#include "app/widgets/nav/user_avatar_button.h"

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
    _avatar = isSignedIn() && icon && !icon->isEmpty();
}

void UserAvatarButton::paintEvent(QPaintEvent *event)
{
    if (!_avatar) {
        ChromeIconButton::paintEvent(event);
        return;
    }
    // The image itself is not fetched here: a soft disc with the initial stands in.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &tokens = DesktopLayoutTokens::current();
    QRectF disc(0, 0, 20, 20);
    disc.moveCenter(QRectF(rect()).center());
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
