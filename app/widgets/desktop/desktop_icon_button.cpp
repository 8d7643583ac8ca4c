#include "app/widgets/desktop/desktop_icon_button.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

DesktopIconButton::DesktopIconButton(QString glyph, int iconSize, ButtonStyle style, const QString &tooltip,
                                     QWidget *parent)
    : DesktopPressable(QString(), parent), _glyph(std::move(glyph)), _iconSize(iconSize), _style(std::move(style))
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    if (_style.fixedSize)
        setFixedSize(*_style.fixedSize);
    followTokens(this, _style);
}

QSize DesktopIconButton::sizeHint() const
{
    const QMargins pad = _style.padding;
    return _style.fixedSize.value_or(QSize(_iconSize + pad.left() + pad.right(), _iconSize + pad.top() + pad.bottom()));
}

void DesktopIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    paintButtonBox(p, QRectF(rect()), _style, state);
    const QColor colour = buttonForeground(_style, state, palette().color(QPalette::ButtonText));
    desktop_kit::drawGlyph(p, QRectF(rect()), _glyph, _iconSize, colour);
}

} // namespace tavrio
