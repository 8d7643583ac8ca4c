#include "ui_kit/popup/popup_window_widget.h"

#include "ui_kit/popup/dialog_focus.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/keyboard_keeper.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_stack.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace ui_kit {

namespace {

// The strip keeps the top of the window draggable while a modal panel is open.
class WindowDragStrip final : public QWidget
{
public:
    WindowDragStrip(PopupWindowWidget *popup) : QWidget(popup), _popup(popup) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        _popup->close();
    }

private:
    PopupWindowWidget *_popup;
};

} // namespace

PopupWindowWidget::PopupWindowWidget(PopupOverlay *overlay, QWidget *child, bool isRoute, const PopupKit &kit)
    : QWidget(nullptr), _overlay(overlay), _child(child), _isRoute(isRoute), _kit(kit)
{
    child->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    if (auto *stack = qobject_cast<PopupStack *>(child))
        connect(stack, &PopupStack::laidOut, this, &PopupWindowWidget::updateHitRegion);
    if (!isRoute)
        connect(overlay, &PopupOverlay::pointerDown, this, &PopupWindowWidget::onPointerDown);
    overlay->addLayer(this);
    setGeometry(overlay->rect());
    connect(overlay, &QObject::destroyed, this, [this] { close(); });
    updateHitRegion();
}

void PopupWindowWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Taken after the content has shown, so a field of the content that asked
    // for the keyboard (a picker's search field) keeps it: the popup only
    // catches the keys when nothing inside it took them.
    if (!_kit.autofocus) {
        // It leaves the keyboard where it was (the editor, typing on), yet
        // Escape still closes it, as it closes every popup.
        qApp->installEventFilter(this);
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        focus = nullptr;
    // A panel with a text field (a filter's search) takes the keys there.
    QWidget *first = openingFocus(_child, focus);
    if (first && first != focus)
        first->setFocus(Qt::PopupFocusReason);
    else if (!first)
        setFocus(Qt::PopupFocusReason);
}

PopupWindowWidget::~PopupWindowWidget() = default;

bool PopupWindowWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || _closed || watched != QApplication::focusWidget()
        || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape
        || static_cast<QWidget *>(watched)->window() != window())
        return false;
    // The newest popup hears it first and takes it; those below stay.
    close();
    return true;
}

void PopupWindowWidget::close()
{
    if (_closed)
        return;
    _closed = true;
    qApp->removeEventFilter(this);
    // As it hides, the keeper gives the keyboard back to where it was, before
    // anyone hears of the close: what they open next takes it on.
    QWidget *back = KeyboardKeeper::instance()->returnFor(this);
    hide();
    if (_overlay)
        _overlay->updateHitArea();
    if (_holdForPage && window()->isVisible())
        _hold = KeyHold::start(window(), back, isActiveWindow());
    Q_EMIT closed();
    deleteLater();
}

QPointer<KeyHold> PopupWindowWidget::closeForPage()
{
    _holdForPage = !_closed;
    close();
    return _hold;
}

void PopupWindowWidget::addWindowDragStrip()
{
    if (_dragStrip)
        return;
    _dragStrip = new WindowDragStrip(this);
    _dragStrip->setGeometry(0, 0, width(), 32);
    _dragStrip->show();
    _dragStrip->raise();
}

void PopupWindowWidget::resizeEvent(QResizeEvent *)
{
    _child->setGeometry(rect());
    if (_dragStrip)
        _dragStrip->setGeometry(0, 0, width(), 32);
    updateHitRegion();
}

void PopupWindowWidget::mousePressEvent(QMouseEvent *event)
{
    // Only a modal popup takes presses on its empty area: its barrier.
    event->accept();
    if (_isRoute)
        close();
}

void PopupWindowWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && hasFocus()) {
        event->accept();
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PopupWindowWidget::focusNextPrevChild(bool next)
{
    // Tab stays in the popup, as a person reads it; it is no part of the page's order.
    return focusAsRead(_child, next) || QWidget::focusNextPrevChild(next);
}

void PopupWindowWidget::onPointerDown(QWidget *receiver)
{
    // The stack's empty area is not part of the popup: over a modal popup it is
    // what a press beside this one meets.
    auto *stack = qobject_cast<PopupStack *>(_child);
    if (_closed || (isInside(receiver, _child) && receiver != stack))
        return;
    const qulonglong press = PopupOverlay::lastPress(window());
    if (stack) {
        for (QWidget *part : stack->popupChildren())
            if (isInside(receiver, part))
                return;
        _closedByPress = press;
        close();
        return;
    }
    _closedByPress = press;
    close();
}

void PopupWindowWidget::updateHitRegion()
{
    if (_isRoute) {
        PopupOverlay::setHitRegion(this, QRegion(rect()));
        return;
    }
    auto *stack = qobject_cast<PopupStack *>(_child);
    const QRegion region = stack ? stack->hitRegion().translated(stack->pos()) : QRegion(_child->geometry());
    PopupOverlay::setHitRegion(this, region);
}

} // namespace ui_kit
