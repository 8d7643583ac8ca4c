#include "app/view/mobile/user/mobile_user_avatar.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/image/network_avatar.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileUserAvatar::MobileUserAvatar(QWidget *parent) : DesktopPressable(kName, parent)
{
    setFixedSize(kDiameter, kDiameter);
    setCursor(Qt::PointingHandCursor);
    NetworkAvatar::Sizes sizes;
    sizes.image = kDiameter;
    sizes.placeholder = kDiameter;
    sizes.glyph = 26;
    _picture = new NetworkAvatar(sizes, this);
    _picture->setGeometry(rect());
    _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    _picture->hide();
}

void MobileUserAvatar::setContent(const QString &url, const QString &letter)
{
    _letter = letter;
    _picture->setVisible(!url.isEmpty());
    _picture->setUrl(url);
    update();
}

bool MobileUserAvatar::showsPicture() const
{
    return _picture->isVisibleTo(this);
}

void MobileUserAvatar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.fillPath(disc, k.surfaceContainerHighest);
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 2));
        p.drawPath(disc);
    }
    if (showsPicture())
        return;
    p.setFont(MobileKitStyle::font(24, QFont::DemiBold));
    p.setPen(k.onSurface);
    p.drawText(rect(), Qt::AlignCenter, _letter);
}

} // namespace tavrio
