#include "app/view/mobile/ai/message_tab/mobile_message_tab_fab.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio {

MobileMessageTabFab::MobileMessageTabFab(QWidget *parent) : DesktopPressable(QString(), parent)
{
    setFixedSize(kSize, kSize);
}

void MobileMessageTabFab::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(k.primary);
    p.drawEllipse(disc);
    if (controlState().interacting() || isDown()) {
        p.setBrush(MobileKitStyle::withOpacity(k.onPrimary, 0.12));
        p.drawEllipse(disc);
    }
    if (hasKeyboardFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(k.onPrimary, 2));
        p.drawEllipse(disc.adjusted(3, 3, -3, -3));
    }
    MobileKitStyle::drawIcon(p, disc, QStringLiteral("add"), 26, k.onPrimary);
}

} // namespace tavrio
