#include "ui_kit/popup/keyboard_return.h"

#include <QApplication>
#include <QWidget>

namespace ui_kit {

void giveKeyboardBack(QWidget *widget, bool activate, Qt::FocusReason reason)
{
    if (!widget)
        return;
    QWidget *window = widget->window();
    if (!window->isVisible())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return;
    const bool takes = widget != window && widget->isVisible() && widget->isEnabled();
    if (activate) {
        // The window's own focus first, so the window, activated, gives the
        // keyboard there and not to its first control on the way.
        if (takes && !window->isActiveWindow())
            widget->setFocus(reason);
        // Asked also when the toolkit counts the window active already: the
        // system may still hold the keyboard on the closed one.
        window->activateWindow();
        // The system answers on a later turn; until then the toolkit would
        // send keys and shortcuts nowhere.
        if (QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }
    if (takes)
        widget->setFocus(reason);
}

} // namespace ui_kit
