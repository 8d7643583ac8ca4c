#include "ui_kit/popup/toggle_item.h"

#include <QMouseEvent>

namespace ui_kit {

ToggleItem::ToggleItem(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

ToggleItem::~ToggleItem() = default;

void ToggleItem::setSelected(bool selected)
{
    _selected = selected;
    Q_EMIT flagsChanged();
    update();
}

void ToggleItem::enterEvent(QEnterEvent *)
{
    if (_hovered)
        return;
    _hovered = true;
    if (onEnter)
        onEnter(this);
    Q_EMIT flagsChanged();
    update();
}

void ToggleItem::leaveEvent(QEvent *)
{
    if (!_hovered)
        return;
    _hovered = false;
    if (onExit)
        onExit(this);
    Q_EMIT flagsChanged();
    update();
}

void ToggleItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    event->accept();
    _pressed = true;
    Q_EMIT flagsChanged();
    update();
}

void ToggleItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed)
        return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    Q_EMIT flagsChanged();
    update();
    // Released outside: a cancelled tap.
    if (!rect().contains(event->position().toPoint()))
        return;
    _selected = !_selected;
    if (onChanged)
        onChanged(_selected);
    if (onTap)
        onTap(this);
    update();
}

} // namespace ui_kit
