#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

// The open menu of a button that opens and closes it. A press outside a popup closes
// it before the button sees the click, so the click whose press closed the menu
// must not open it again; any later click opens it.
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
    struct ClosedBy
    {
        QPointer<QWidget> window;
        qulonglong press = 0;
    };
    QPointer<ui_kit::PopupWindowWidget> _popup;
    // Shared with the popup's close handler, which may run after the button is gone.
    std::shared_ptr<ClosedBy> _closedBy = std::make_shared<ClosedBy>();
};

} // namespace tavrio
