#include "ui_kit/popup/press_through_qt_popups.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ui_kit {

namespace {

bool insideAPopup(const QPoint &global)
{
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows)
        if (w->isVisible() && w->windowType() == Qt::Popup && w->geometry().contains(global))
            return true;
    return false;
}

// While a modal window is up, only it and the windows it opened take presses.
bool blockedByModal(const QWidget *target)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QWidget *w = target->window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == modal)
            return false;
    return true;
}

} // namespace

PressThroughQtPopups::PressThroughQtPopups(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

PressThroughQtPopups::~PressThroughQtPopups()
{
    qApp->removeEventFilter(this);
}

bool PressThroughQtPopups::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || _delivering || !watched->isWindowType())
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    if (const auto carried = std::exchange(_carried, std::nullopt)) {
        // The platform's own copy, a turn late: the press has been had.
        if (press->timestamp() == carried->timestamp && press->globalPosition() == carried->global)
            return true;
    }
    if (!QApplication::activePopupWidget() || insideAPopup(press->globalPosition().toPoint()))
        return false;
    return carryOn(watched, press);
}

bool PressThroughQtPopups::carryOn(QObject *window, QMouseEvent *press)
{
    QPointer<QWidget> popup = QApplication::activePopupWidget();
    // The popup has the press first and closes as it always does.
    _delivering = true;
    QCoreApplication::sendEvent(window, press);
    _delivering = false;
    // Still open, or pressed where it asks that nothing follows (the combo
    // box that opened the list: that press only closes it).
    if (QApplication::activePopupWidget() || (popup && popup->testAttribute(Qt::WA_NoMouseReplay)))
        return true;
    const QPointF global = press->globalPosition();
    QWidget *target = QApplication::widgetAt(global.toPoint());
    if (!target || blockedByModal(target))
        return true;
    QWindow *handle = target->window()->windowHandle();
    if (!handle)
        return true;
    if (!target->isActiveWindow()) {
        target->activateWindow();
        target->window()->raise();
    }
    const QPointF local = handle->mapFromGlobal(global);
    QMouseEvent again(QEvent::MouseButtonPress, local, local, global, press->button(), press->buttons(),
                      press->modifiers(), press->pointingDevice());
    again.setTimestamp(press->timestamp());
    _delivering = true;
    QCoreApplication::sendEvent(handle, &again);
    _delivering = false;
    _carried = Carried{press->timestamp(), global};
    return true;
}

} // namespace ui_kit
