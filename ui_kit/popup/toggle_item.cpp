/*
 * Turns pointer and keyboard input into three flags, one signal and four optional callbacks.
 * Entering, leaving, pressing and releasing change the hovered and pressed flags and announce them
 * with flagsChanged. A release inside the item and the Enter or Space key meet in tap(), which
 * flips the selection and then runs onChanged and onTap.
 */
#include "ui_kit/popup/toggle_item.h"

#include "ui_kit/utils/accessible_item.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace ui_kit {

ToggleItem::ToggleItem(QWidget *parent)
    : QWidget(parent)
{
    installAccessibleItems();
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Tab and the arrows reach it; a click leaves the focus where it was (an editor's caret).
    setFocusPolicy(Qt::TabFocus);
}

ToggleItem::~ToggleItem() = default;

// Does not call onChanged, so a parent can push its selection in without hearing it back.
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
    // Set before the callback, so onEnter already sees isHovered() as true; it must leave the item
    // alive, as the signal and repaint follow.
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
    tap();
}

void ToggleItem::tap()
{
    // Becomes null if a callback deletes the item, so no member may be touched after one without
    // checking it.
    QPointer<ToggleItem> self(this);
    _selected = !_selected;
    if (onChanged)
        onChanged(_selected);
    // A tap may close the popup the item lives in.
    if (self && onTap)
        onTap(this);
    if (self)
        update();
}

void ToggleItem::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        event->accept();
        tap();
        return;
    }
    // Right acts like the pointer entering but leaves the hovered flag alone; without onEnter the
    // key goes on to QWidget.
    if (key == Qt::Key_Right && onEnter) {
        event->accept();
        onEnter(this);
        return;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::keyPressEvent(event);
    event->accept();
    QList<ToggleItem *> row;
    if (parentWidget())
        for (auto *item : parentWidget()->findChildren<ToggleItem *>(QString(), Qt::FindDirectChildrenOnly))
            if (item == this || (item->isVisible() && item->isEnabled() && item->focusPolicy() != Qt::NoFocus))
                row.append(item);
    const qsizetype at = row.indexOf(this);
    if (row.size() < 2 || at < 0)
        return;
    // Up is a step of size - 1, which keeps the sum positive: from item 0 of 3, (0 + 2) % 3 gives
    // 2, the last one.
    const qsizetype step = key == Qt::Key_Down ? 1 : row.size() - 1;
    row[(at + step) % row.size()]->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void ToggleItem::focusInEvent(QFocusEvent *event)
{
    // None of the three flags changes here; the signal lets listeners react to the focus.
    Q_EMIT flagsChanged();
    QWidget::focusInEvent(event);
}

void ToggleItem::focusOutEvent(QFocusEvent *event)
{
    Q_EMIT flagsChanged();
    QWidget::focusOutEvent(event);
}

} // namespace ui_kit
