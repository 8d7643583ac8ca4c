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
    if (activate) {
        // Asked also when the toolkit counts the window active already: the
        // system may still hold the keyboard on the closed one.
        window->activateWindow();
        // The system answers on a later turn; until then the toolkit would
        // send keys and shortcuts nowhere.
        if (QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }
    if (widget != window && widget->isVisible() && widget->isEnabled())
        widget->setFocus(reason);
}

} // namespace ui_kit
