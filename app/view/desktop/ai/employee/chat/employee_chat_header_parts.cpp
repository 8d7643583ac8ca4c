/*
 * Draws the small controls of the chat header by hand: tinted chips, the spinning status, two
 * buttons and a menu row. Each control keeps its icon, text or colour from construction and reads
 * fonts and theme colours from the layout tokens each time it paints. Where a size hint adds up
 * paddings, the paint method lays out with the same offsets, so the two must change together. The
 * two button classes defined here also remember whether the keyboard brought the focus, and light
 * up for that or for the mouse over them.
 */
#include "app/view/desktop/ai/employee/chat/employee_chat_header_parts.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace tavrio {

namespace {

// Tab, Backtab and shortcuts light the control; a window taking the focus does not.
bool headerFocusFromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

const DesktopLayoutTokens &tokens()
{
    // Asked for on each use instead of being stored, so a repaint takes whatever tokens are
    // current then.
    return DesktopLayoutTokens::current();
}

QColor alpha(QColor c, double a)
{
    // The colour came in by value, so the caller's own stays opaque.
    c.setAlphaF(a);
    return c;
}

} // namespace

HeaderChip::HeaderChip(QString icon, QString text, QColor color, bool dot, QWidget *parent)
    : QWidget(parent), _icon(std::move(icon)), _text(std::move(text)), _color(std::move(color)), _dot(dot)
{
    // Reads the member, because the parameter of the same text has already been moved from.
    setAccessibleName(_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HeaderChip::sizeHint() const
{
    const QFontMetrics fm(tokens().font(11));
    // For a 40-pixel text the dot form is 7 + 4 + 40 = 51 wide and the text starts at 11. The icon
    // form is 12 + 4 + 40 + 12 = 68 with the text at 22, which leaves 6 pixels on the right.
    return {(_dot ? 7 : 12) + 4 + fm.horizontalAdvance(_text) + (_dot ? 0 : 12), 20};
}

void HeaderChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (_dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(QRectF(0, (height() - 7) / 2.0, 7, 7));
        x = 11;
        p.setPen(tokens().mutedColor());
    } else {
        QPainterPath box;
        // A radius of 10 is half the hinted height of 20, so the ends come out fully round.
        box.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(box, alpha(_color, 0.1));
        x = 6;
        p.setPen(_color);
        p.setFont(materialIconFont(12));
        p.drawText(QRect(x, 0, 12, height()), Qt::AlignCenter, materialGlyph(_icon));
        x += 16;
        p.setPen(_color);
    }
    // Set for both forms: the icon branch leaves the icon font on the painter.
    p.setFont(tokens().font(11));
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

HeaderStatus::HeaderStatus(QString text, QWidget *parent) : QWidget(parent), _text(std::move(text))
{
    setAccessibleName(_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _spin = new QVariantAnimation(this);
    _spin->setStartValue(0.0);
    _spin->setEndValue(360.0);
    _spin->setDuration(1000);
    // Minus one repeats without end; the animation is a child of the widget and stops when the
    // widget is destroyed.
    _spin->setLoopCount(-1);
    // The overload without arguments is picked, so the animated value is dropped here and read
    // back while painting.
    connect(_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _spin->start();
}

QSize HeaderStatus::sizeHint() const
{
    const QFontMetrics fm(tokens().font(11));
    return {12 + 6 + fm.horizontalAdvance(_text), 20};
}

void HeaderStatus::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(tokens().primaryColor(), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The minus sign makes the
    // ring turn clockwise: at 90 degrees the start is -1440. The 270-degree span leaves a quarter
    // open.
    p.drawArc(QRectF(1, (height() - 12) / 2.0 + 1, 10, 10), int(-_spin->currentValue().toDouble() * 16), 270 * 16);
    p.setPen(tokens().primaryStrongColor());
    p.setFont(tokens().font(11));
    p.drawText(QRect(18, 0, width() - 18, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

HeaderDeviceChip::HeaderDeviceChip(QString icon, QString label, QWidget *parent)
    : QAbstractButton(parent), _icon(std::move(icon))
{
    // The base class holds the label; the size hint and the cut read it back through text().
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the chip, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(32);
}

QSize HeaderDeviceChip::sizeHint() const
{
    // Rounded up: the whole-pixel advance is shorter than the text, which the cut would then shorten.
    const int label = int(std::ceil(QFontMetricsF(tokens().font(12, QFont::Bold)).horizontalAdvance(text())));
    // A label of 59.2 pixels counts as 60, giving a width of 118. The cut then has 118 - 30 - 28 =
    // 60 pixels and keeps the whole label; rounded down to 59 it would lose its end.
    return {10 + 14 + 6 + label + 4 + 14 + 10, 32};
}

QString HeaderDeviceChip::shownText() const
{
    // 30 is the left padding, icon and gap; 28 is the gap, arrow and right padding. The paint
    // method uses the same two numbers.
    return QFontMetricsF(tokens().font(12, QFont::Bold)).elidedText(text(), Qt::ElideRight, width() - 30 - 28);
}

void HeaderDeviceChip::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset puts the one-pixel outline on whole pixels, inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(box, underMouse() || (hasFocus() && _keyboardFocus) ? t.neutralSurfaceHoverColor()
                                                                   : t.neutralSurfaceSoftColor());
    p.setPen(t.neutralLineColor(0.1));
    p.drawPath(box);
    p.setPen(t.mutedColor());
    p.setFont(materialIconFont(14));
    p.drawText(QRect(10, 0, 14, height()), Qt::AlignCenter, materialGlyph(_icon));
    p.setPen(t.neutralTextColor());
    p.setFont(t.font(12, QFont::Bold));
    const int textX = 30;
    const int textW = width() - textX - 28;
    p.drawText(QRect(textX, 0, textW, height()), Qt::AlignVCenter | Qt::AlignLeft, shownText());
    p.setPen(t.mutedColor());
    p.setFont(materialIconFont(14));
    p.drawText(QRect(width() - 24, 0, 14, height()), Qt::AlignCenter, materialGlyph(QStringLiteral("arrow_drop_down")));
}

HeaderPanelButton::HeaderPanelButton(TitlebarNavIconType type, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), _type(type)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(26, 26);
}

void HeaderPanelButton::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || (hasFocus() && _keyboardFocus)) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(box, t.neutralSurfaceHoverColor());
    }
    paintTitlebarNavIcon(p, QRectF(4, 4, 18, 18), _type, t.mutedColor());
}

HeaderMenuRow::HeaderMenuRow(QString icon, QString label, QColor color, QWidget *parent)
    : QWidget(parent), _icon(std::move(icon)), _label(std::move(label)), _color(std::move(color))
{
    setAccessibleName(_label);
    // The row only paints; mouse events pass through to the widget that holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HeaderMenuRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_color);
    p.setFont(materialIconFont(16));
    p.drawText(QRect(4, 0, 18, height()), Qt::AlignCenter, materialGlyph(_icon));
    p.setFont(tokens().font(13));
    // The label is not shortened with dots, so a row narrower than 30 pixels plus the text clips
    // it. The row gives no size hint, so its holder has to make it wide enough.
    p.drawText(QRect(30, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

QAbstractButton *headerIconButton(const QString &icon, const QString &tooltip, QWidget *parent)
{
    // The style is read once, when the button is made, unlike the controls above that ask again at
    // each paint.
    auto *button = new DesktopIconButton(icon, 18, tokens().iconButtonStyle(), tooltip, parent);
    button->setFixedSize(30, 30);
    return button;
}

void HeaderDeviceChip::focusInEvent(QFocusEvent *event)
{
    // Worked out anew at each focus gain. After Tab the chip is lit, but leaving the window and
    // coming back gives a window reason, so it returns unlit although it has the focus.
    _keyboardFocus = headerFocusFromKeyboard(event->reason());
    QAbstractButton::focusInEvent(event);
}

void HeaderDeviceChip::focusOutEvent(QFocusEvent *event)
{
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void HeaderPanelButton::focusInEvent(QFocusEvent *event)
{
    // Follows the same rule as the device chip, with a flag of its own.
    _keyboardFocus = headerFocusFromKeyboard(event->reason());
    QAbstractButton::focusInEvent(event);
}

void HeaderPanelButton::focusOutEvent(QFocusEvent *event)
{
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

} // namespace tavrio
