#include "app/widgets/nav/chrome_icon_button.h"

#include "app/theme/follow_tokens.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ChromeIconButton::ChromeIconButton(QString glyph, int iconSize, ButtonStyle style, QWidget *parent)
    : QAbstractButton(parent), _glyph(std::move(glyph)), _iconSize(iconSize), _style(std::move(style))
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    if (_style.fixedSize)
        setFixedSize(*_style.fixedSize);
    followTokens(this, _style);
}

ChromeIconButton::ChromeIconButton(Painter painter, int iconSize, ButtonStyle style, QWidget *parent)
    : ChromeIconButton(QString(), iconSize, std::move(style), parent)
{
    _painter = std::move(painter);
}

void ChromeIconButton::setGlyph(const QString &glyph)
{
    _glyph = glyph;
    update();
}

void ChromeIconButton::setButtonStyle(ButtonStyle style)
{
    _style = std::move(style);
    if (_style.fixedSize)
        setFixedSize(*_style.fixedSize);
    update();
}

void ChromeIconButton::setIconColor(std::optional<QColor> colour)
{
    _iconColor = colour;
    update();
}

void ChromeIconButton::setRotation(double radians)
{
    _rotation = radians;
    update();
}

QSize ChromeIconButton::sizeHint() const
{
    return _style.fixedSize.value_or(QSize(_iconSize + 10, _iconSize + 10));
}

ControlState ChromeIconButton::state() const
{
    return ControlState{!isEnabled(), isDown(), _hovered && isEnabled(), hasFocus() && isEnabled()};
}

void ChromeIconButton::setAccessibleLabel(const QString &label)
{
    _accessibleLabel = label;
    setAccessibleName(label);
}

bool ChromeIconButton::event(QEvent *event)
{
    // An icon has no text to read out: its tooltip names it, unless a label was given.
    if (event->type() == QEvent::ToolTipChange && _accessibleLabel.isEmpty())
        setAccessibleName(toolTip());
    return QAbstractButton::event(event);
}

void ChromeIconButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChromeIconButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChromeIconButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ChromeIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState st = state();
    if (_style.background) {
        if (auto bg = _style.background(st); bg && bg->alpha() > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), _style.radius, _style.radius);
            p.fillPath(path, *bg);
        }
    }
    QColor colour = palette().color(QPalette::ButtonText);
    if (_style.foreground) {
        if (auto fg = _style.foreground(st))
            colour = *fg;
    }
    if (_iconColor && isEnabled())
        colour = *_iconColor;
    QRectF box(0, 0, _iconSize, _iconSize);
    box.moveCenter(QRectF(rect()).center());
    p.save();
    if (_rotation != 0) {
        p.translate(box.center());
        p.rotate(_rotation * 180.0 / M_PI);
        p.translate(-box.center());
    }
    if (_painter) {
        _painter(p, box, colour);
    } else if (!_glyph.isEmpty()) {
        QFont font(kIconFamily);
        font.setPixelSize(_iconSize);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, _glyph);
    }
    p.restore();
}

} // namespace tavrio
