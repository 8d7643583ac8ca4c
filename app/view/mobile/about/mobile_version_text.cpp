/*
 * Paints a clickable version string with an optional dot at its top right corner. sizeHint and
 * paintEvent measure with the same versionFont, so the room reserved for the dot matches where it
 * is drawn.
 */
#include "app/view/mobile/about/mobile_version_text.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kDot = 8;
QFont versionFont()
{
    return MobileKitStyle::font(15, QFont::DemiBold);
}
} // namespace

MobileVersionText::MobileVersionText(const QString &version, QWidget *parent) : DesktopPressable(version, parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MobileVersionText::setDot(bool dot)
{
    _dot = dot;
    // A repaint is enough: sizeHint reserves the dot's room whether or not it shows, so the layout
    // never shifts.
    update();
}

QSize MobileVersionText::sizeHint() const
{
    const QFontMetrics m(versionFont());
    // Room at the top right for the dot.
    return {m.horizontalAdvance(text()) + kDot / 2 + 2, m.height() + kDot / 2 + 2};
}

void MobileVersionText::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics m(versionFont());
    // Anchored to the bottom. At the hinted height the box starts at y = 5, so the dot spans y 2
    // to 10 and ends 4 px past the text, inside the 6 px that sizeHint adds.
    const QRect textBox(0, height() - m.height() - 1, m.horizontalAdvance(text()) + 1, m.height());
    p.setFont(versionFont());
    p.setPen(k.onSurface);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1));
        p.drawRect(textBox.adjusted(0, 0, -1, -1));
    }
    if (_dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.error);
        p.drawEllipse(QRectF(textBox.right() - kDot / 2.0, textBox.top() - kDot / 2.0 + 1, kDot, kDot));
    }
}

} // namespace tavrio
