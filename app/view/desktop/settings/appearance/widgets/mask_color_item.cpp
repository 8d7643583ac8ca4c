#include "app/view/desktop/settings/appearance/widgets/mask_color_item.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

using namespace settings_paint;

MaskColorItem::MaskColorItem(std::uint32_t argb, QWidget *parent) : DesktopPressable(QString(), parent), _argb(argb)
{
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(qAlpha(argb) == 0 ? QStringLiteral("无遮罩") : QStringLiteral("遮罩 %1").arg(argb));
}

void MaskColorItem::setSelected(bool selected)
{
    _selected = selected;
    update();
}

QColor MaskColorItem::contrastColor(std::uint32_t argb)
{
    const double luminance = (0.299 * qRed(argb) + 0.587 * qGreen(argb) + 0.114 * qBlue(argb)) / 255;
    return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void MaskColorItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    const QColor ring = _selected ? t.primaryColor()
                                  : (controlState().hovered || hasKeyboardFocus() ? t.neutralLineColor(0.3)
                                                                                  : t.neutralLineColor(0.14));
    p.setPen(QPen(ring, _selected ? 2 : 1));
    p.setBrush(qAlpha(_argb) == 0 ? QColor(Qt::transparent) : QColor::fromRgba(_argb));
    p.drawEllipse(box);
    if (qAlpha(_argb) == 0)
        desktop_kit::drawGlyph(p, box, QStringLiteral("block"), 16, t.neutralMutedColor());
    else if (_selected)
        desktop_kit::drawGlyph(p, box, QStringLiteral("check"), 14, contrastColor(_argb));
}

} // namespace tavrio
