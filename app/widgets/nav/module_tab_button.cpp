#include "app/widgets/nav/module_tab_button.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ModuleTabButton::ModuleTabButton(const QString &label, bool active, QWidget *parent)
    : QAbstractButton(parent), _active(active)
{
    setText(label);
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Normal);
    setFont(f);
    setCursor(active ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setMinimumSize(DesktopLayoutTokens::Control::iconButton, DesktopLayoutTokens::Control::compact);
}

QSize ModuleTabButton::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(text()) + 24, 30);
}

void ModuleTabButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ModuleTabButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ModuleTabButton::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg(0, 0, 0, 0);
    QColor fg = tokens.neutralMutedColor();
    if (_active) {
        bg = tokens.neutralSurfacePressedColor();
        fg = tokens.neutralTextColor();
    } else if (isDown()) {
        bg = tokens.neutralSurfacePressedColor();
        fg = tokens.neutralTextColor();
    } else if (_hovered || hasFocus()) {
        bg = tokens.neutralSurfaceHoverColor();
        fg = tokens.neutralTextColor();
    }
    if (bg.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, bg);
    }
    p.setPen(fg);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
