/*
 * Draws a sidebar switch by hand, picking its colours on each paint from the selected flag, the
 * control state and the current tokens. The flag is set from outside through setSelected; a click
 * doesn't change it here.
 */
#include "app/view/desktop/ai/employee/page/ai_view_switch_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QPainter>

namespace tavrio {

AiViewSwitchButton::AiViewSwitchButton(QString icon, const QString &label, QWidget *parent)
    : DesktopPressable(label, parent), _icon(std::move(icon))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTheme(this, [this] { update(); });
}

void AiViewSwitchButton::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

void AiViewSwitchButton::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(8, 0, -8, 0);
    QColor fill = Qt::transparent;
    // Selection wins over hover, so a selected button looks the same under the pointer.
    if (_selected)
        fill = t.primarySoft(0.12);
    else if (state.interacting())
        fill = t.neutralSurfaceHoverColor();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    const QColor fg = _selected ? t.primaryStrongColor() : t.neutralMutedColor();
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(17);
    p.setFont(icons);
    p.setPen(fg);
    // The icon's name is drawn as text; the icon font's ligatures turn it into one glyph.
    const QRectF iconBox(box.left() + 10, box.top(), 20, box.height());
    p.drawText(iconBox, Qt::AlignCenter, _icon);
    p.setFont(t.font(13, QFont::Bold));
    // 38 is the icon's 10 of margin and 20 of width, plus 8 of gap.
    p.drawText(box.adjusted(38, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
