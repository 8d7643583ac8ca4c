/*
 * Draws and sizes a clickable menu row by hand on top of QAbstractButton, which supplies the
 * press, keyboard and click handling. The size hint and the painting build on the same padding,
 * icon size and gap, so a change to one needs the matching change in the other. Clicks and pointer
 * crossings are passed on through two optional callbacks.
 */
#include "ui_kit/popup/menu_item_button.h"

#include "ui_kit/utils/app_color.h"

#include <QPainter>

namespace ui_kit {

MenuItemButton::Style MenuItemButton::Style::fromTheme()
{
    Style s;
    s.text = appColor().textColor();
    s.hover = withOpacity(appColor().primary(), 0.08);
    return s;
}

MenuItemButton::MenuItemButton(const QIcon &leading, const QString &text, const QIcon &trailing,
                               const Style &style, QWidget *parent)
    : QAbstractButton(parent), _leading(leading), _trailing(trailing), _style(style)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The callback is read at click time, so it may be set or replaced after construction.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed)
            onPressed();
    });
}

MenuItemButton::~MenuItemButton() = default;

QSize MenuItemButton::sizeHint() const
{
    // With the default style, a 60 px text and one icon: 24 + 60 + 28 = 112 wide.
    int w = 2 * _style.horizontalPadding + fontMetrics().horizontalAdvance(text());
    if (!_leading.isNull())
        w += _style.iconSize + _style.gap;
    if (!_trailing.isNull())
        w += _style.iconSize + _style.gap;
    return QSize(w, _style.height);
}

void MenuItemButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Keyboard focus gets the same fill as hover, so a row reached by keys is marked too.
    if (_hovered || hasFocus() || isDown())
        p.fillRect(rect(), _style.hover);
    QRect r = rect().adjusted(_style.horizontalPadding, 0, -_style.horizontalPadding, 0);
    const int s = _style.iconSize;
    if (!_leading.isNull()) {
        _leading.paint(&p, QRect(r.left(), r.center().y() - s / 2, s, s));
        r.setLeft(r.left() + s + _style.gap);
    }
    if (!_trailing.isNull()) {
        // QRect::right() is left + width - 1; the + 1 puts the icon's last pixel on the edge of
        // the padding.
        _trailing.paint(&p, QRect(r.right() - s + 1, r.center().y() - s / 2, s, s));
        r.setRight(r.right() - s - _style.gap);
    }
    p.setPen(_style.text);
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeading, text());
}

void MenuItemButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    if (onHover)
        onHover(true);
    QAbstractButton::enterEvent(event);
}

void MenuItemButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    if (onHover)
        onHover(false);
    QAbstractButton::leaveEvent(event);
}

} // namespace ui_kit
