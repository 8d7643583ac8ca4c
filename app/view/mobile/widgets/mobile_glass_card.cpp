/*
 * Hosts one child on a translucent card that is a button by its base class but acts as one only
 * when given a tap action. That choice is made at construction and shows in the cursor, the focus
 * policy, the hit test and the hover tint, which must agree with each other.
 */
#include "app/view/mobile/widgets/mobile_glass_card.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileGlassCard::MobileGlassCard(QWidget *child, QMargins padding, std::function<void()> onTap,
                                 const QString &accessibleName, QWidget *parent)
    : DesktopPressable(accessibleName, parent), _onTap(std::move(onTap))
{
    // A button's fixed height would cut the wrapped text to one line's worth.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(padding);
    v->setSpacing(0);
    v->addWidget(child);
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
        // The children draw; the card takes the taps.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::clicked, this, [this] { _onTap(); });
    } else {
        // Without an action the card would be a useless Tab stop.
        setFocusPolicy(Qt::NoFocus);
    }
}

QColor MobileGlassCard::fillColour() const
{
    // Both bases are opaque, as fromRgb ignores the alpha of its number; the half transparency
    // comes from the next line alone.
    const QColor base = MobileKitStyle::current().dark ? QColor::fromRgb(0x212121) : QColor(Qt::white);
    return MobileKitStyle::withOpacity(base, 0.5);
}

bool MobileGlassCard::hitButton(const QPoint &pos) const
{
    // The button base accepts a press only where this returns true, so a card without an action
    // never emits clicked.
    return _onTap && rect().contains(pos);
}

void MobileGlassCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, fillColour());
    // Pressing doubles the hover tint, from 4 % to 8 %.
    if (_onTap && (isDown() || underMouse()))
        p.fillPath(card, MobileKitStyle::withOpacity(k.onSurface, isDown() ? 0.08 : 0.04));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 2));
        p.drawPath(card);
    }
}

} // namespace tavrio
