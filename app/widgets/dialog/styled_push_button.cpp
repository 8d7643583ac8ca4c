#include "app/widgets/dialog/styled_push_button.h"

#include "app/theme/follow_tokens.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QPainter>

namespace tavrio {

StyledPushButton::StyledPushButton(const QString &text, ButtonStyle style, QWidget *parent)
    : QPushButton(text, parent), _style(std::move(style))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Enter belongs to the dialog's own field, not to the first button.
    setAutoDefault(false);
    followTokens(this, _style);
}

ControlState StyledPushButton::controlState() const
{
    ControlState state;
    state.disabled = !isEnabled();
    state.pressed = isDown();
    state.hovered = underMouse();
    state.focused = hasFocus();
    return state;
}

QSize StyledPushButton::sizeHint() const
{
    return textButtonSize(QFontMetrics(font()), text(), _style, DesktopLayoutTokens::Control::textButton);
}

void StyledPushButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTextButton(p, rect(), text(), font(), _style, controlState(), palette().color(QPalette::ButtonText));
}

} // namespace tavrio
