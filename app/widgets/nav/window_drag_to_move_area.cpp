#include "app/widgets/nav/window_drag_to_move_area.h"

#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QMouseEvent>
#include <QWindow>

namespace tavrio {

WindowDragToMoveArea::WindowDragToMoveArea(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool WindowDragToMoveArea::isAlwaysOnTop(QWidget *window)
{
    if (QWindow *handle = window->windowHandle())
        return handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void WindowDragToMoveArea::setAlwaysOnTop(QWidget *window, bool on)
{
    // On the native window, so the widget is not hidden and re-created.
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void WindowDragToMoveArea::toggleMaximised(QWidget *window)
{
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

void WindowDragToMoveArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        openWindowMenu(event->position().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowDragToMoveArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        toggleMaximised(window());
    event->accept();
}

void WindowDragToMoveArea::openWindowMenu(const QPoint &localPos)
{
    QWidget *win = window();
    const bool onTop = isAlwaysOnTop(win);
    QPointer<QWidget> target(win);
    std::vector<ui_kit::DropMenu> menus;
    ui_kit::DropMenu pin;
    pin.text = onTop ? kPinText + QStringLiteral("  ✓") : kPinText;
    pin.onTap = [target, onTop](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (target)
            setAlwaysOnTop(target, !onTop);
    };
    ui_kit::DropMenu maximise;
    maximise.text = kMaximiseText;
    maximise.onTap = [target](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (target)
            target->showMaximized();
    };
    ui_kit::DropMenu minimise;
    minimise.text = kMinimiseText;
    minimise.onTap = [target](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (target)
            target->showMinimized();
    };
    menus.push_back(std::move(pin));
    menus.push_back(std::move(maximise));
    menus.push_back(std::move(minimise));
    const QPointF at = mapTo(win, localPos);
    ui_kit::showMouseDropMenu(this, QRectF(at, QSizeF(0, 0)), std::move(menus));
}

} // namespace tavrio
