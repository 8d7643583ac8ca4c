#include "ui_kit/utils/mini_icon_button.h"

namespace ui_kit {

MiniIconButton::MiniIconButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(icon);
    setIconSize(QSize(iconSide, iconSide));
    setFixedSize(side, side);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // Never takes the focus by itself.
    setFocusPolicy(Qt::TabFocus);
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    // An icon alone reads as nothing: the tooltip names it.
    setAccessibleName(tooltip);
}

MiniIconButton::~MiniIconButton() = default;

} // namespace ui_kit
