/*
 * Paints a removable tag as a filled capsule with its name and a close glyph. The whole pill is
 * one button, and sizeHint and paintEvent must use the same paddings, or names get cut short
 * though there is room.
 */
#include "app/view/mobile/doc/create/mobile_selected_tag_pill.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kHeight = 30;
constexpr int kClose = 14;
QFont pillFont()
{
    return MobileKitStyle::font(13, QFont::DemiBold);
}
} // namespace

MobileSelectedTagPill::MobileSelectedTagPill(const QString &tag, QWidget *parent) : DesktopPressable(tag, parent)
{
    setAccessibleName(tag);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileSelectedTagPill::sizeHint() const
{
    // Left 12, name, gap 6, glyph 14, right 10: a 40-wide name gives 82.
    return {12 + QFontMetrics(pillFont()).horizontalAdvance(text()) + 6 + kClose + 10, kHeight};
}

void MobileSelectedTagPill::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, k.primary);
    if (controlState().interacting())
        p.fillPath(path, MobileKitStyle::withOpacity(k.onPrimary, 0.12));
    p.setFont(pillFont());
    p.setPen(k.onPrimary);
    // The sizeHint sum solved for the name: at width 82 it gets 40, and in a narrower pill it ends
    // in an ellipsis.
    const int textWidth = width() - 12 - 6 - kClose - 10;
    p.drawText(QRect(12, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(pillFont()).elidedText(text(), Qt::ElideRight, textWidth));
    MobileKitStyle::drawIcon(p, QRectF(width() - 10 - kClose, (height() - kClose) / 2.0, kClose, kClose),
                             QStringLiteral("close"), kClose, k.onPrimary);
}

} // namespace tavrio
