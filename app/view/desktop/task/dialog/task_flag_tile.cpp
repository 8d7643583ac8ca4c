/*
 * Shows one flag as an icon, a label and an embedded switch, and reports a click on the tile or a
 * toggle of the switch through the same callback. The stored value changes only in setValue, so
 * the owner has to answer the callback with setValue before the tint and label follow.
 */
#include "app/view/desktop/task/dialog/task_flag_tile.h"

#include "app/view/desktop/task/dialog/task_flag_switch.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QResizeEvent>

namespace tavrio {

TaskFlagTile::TaskFlagTile(QString icon, QColor active, std::function<void(bool)> onChange, QWidget *parent)
    : DesktopPressable(QString(), parent), _icon(std::move(icon)), _active(std::move(active)),
      _onChange(std::move(onChange)), _switch(new TaskFlagSwitch(QString(), _active, this))
{
    setMinimumHeight(44);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onChange)
            _onChange(!_value);
    });
    // The switch has already flipped when this fires, so it passes its new state, whereas the tile
    // passes the opposite of the stored value.
    connect(_switch, &QAbstractButton::toggled, this, [this](bool on) {
        if (_onChange)
            _onChange(on);
    });
}

void TaskFlagTile::setValue(bool value, const QString &label)
{
    _value = value;
    setText(label);
    _switch->setAccessibleName(label);
    // setOn emits no toggled, so setting a value here does not run _onChange again.
    _switch->setOn(value);
    update();
}

void TaskFlagTile::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    _switch->move(width() - _switch->width() - 12, (height() - _switch->height()) / 2);
}

void TaskFlagTile::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _value ? _active : t.neutralSurfaceMixColor(0.9);
    QColor border = _value ? _active : t.neutralLineColor(0.12);
    if (_value) {
        fill.setAlphaF(0.12);
        border.setAlphaF(0.38);
    }
    p.setPen(QPen(hasKeyboardFocus() ? _active : border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor fg = _value ? _active : t.neutralMutedColor();
    desktop_kit::drawGlyph(p, QRectF(12, 0, 18, height()), _icon, 18, fg);
    p.setPen(fg);
    QFont font = t.font(13, QFont::Bold);
    p.setFont(font);
    // The text starts 8 after the icon, which spans 12 to 30. At width 200 the box is 200 - 38 -
    // 36 - 20 = 106 wide and ends at 144, 8 before the switch at 152.
    const QRect textBox(38, 0, width() - 38 - _switch->width() - 20, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text(), Qt::ElideRight, textBox.width()));
}

} // namespace tavrio
