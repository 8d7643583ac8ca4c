/*
 * Paints a row's two kind marks, a text badge and an icon circle, each in one colour over a faint
 * tint of it. The badge sizes itself to its text, the circle is fixed.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_kind_badge.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio::mobile {

namespace {

// Shared by sizeHint() and paintEvent(), so the measured text is the text drawn.
QFont badgeFont()
{
    return MobileKitStyle::font(10, QFont::DemiBold);
}

} // namespace

MobileKindBadge::MobileKindBadge(const QString &text, const QColor &colour, QWidget *parent)
    : QWidget(parent), _text(text), _colour(colour)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileKindBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // Leaves 6 pixels on each side and 2 above and below: a text 24 wide and 12 high gives a 36 by
    // 16 badge.
    return {metrics.horizontalAdvance(_text) + 12, metrics.height() + 4};
}

void MobileKindBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(box, MobileKitStyle::withOpacity(_colour, 0.12));
    p.setFont(badgeFont());
    p.setPen(_colour);
    p.drawText(rect(), Qt::AlignCenter, _text);
}

MobileKindCircle::MobileKindCircle(const QString &icon, const QColor &colour, QWidget *parent)
    : QWidget(parent), _icon(icon), _colour(colour)
{
    setFixedSize(40, 40);
}

void MobileKindCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(MobileKitStyle::withOpacity(_colour, 0.12));
    p.drawEllipse(QRectF(rect()));
    MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 20, _colour);
}

} // namespace tavrio::mobile
