#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

// The open menu of a button that opens and closes it. A press outside a popup closes
// it before the button sees the click, so a click that closed the menu this way
// must not open it again.
class DocMenuToggle final
{
public:
    bool isOpen() const;
    void close();
    // Tracks a menu just shown.
    void track(ui_kit::PopupWindowWidget *popup);
    // False when this click should leave the menu closed: it was open or its press closed it.
    bool clickOpens();

private:
    QPointer<ui_kit::PopupWindowWidget> _popup;
    // Shared with the popup's close handler, which may run after the button is gone.
    std::shared_ptr<QElapsedTimer> _closedAt = std::make_shared<QElapsedTimer>();
};

} // namespace tavrio
