#include "app/view/desktop/doc/doc_menu_toggle.h"

#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_window_widget.h"

namespace tavrio {

bool DocMenuToggle::isOpen() const
{
    return _popup && !_popup->isClosed();
}

void DocMenuToggle::close()
{
    if (isOpen())
        _popup->close();
}

void DocMenuToggle::track(ui_kit::PopupWindowWidget *popup)
{
    _popup = popup;
    if (!popup)
        return;
    const std::weak_ptr<ClosedBy> closedBy = _closedBy;
    QObject::connect(popup, &ui_kit::PopupWindowWidget::closed, popup, [closedBy, popup] {
        if (auto by = closedBy.lock())
            *by = {popup->window(), popup->closedByPress()};
    });
}

bool DocMenuToggle::clickOpens()
{
    if (isOpen()) {
        close();
        return false;
    }
    // The press of this very click closed the menu.
    return !(_closedBy->press && _closedBy->window
             && ui_kit::PopupOverlay::lastPress(_closedBy->window) == _closedBy->press);
}

} // namespace tavrio
